#pragma once

#include "common/window_id.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace zvr::data {

// One member field a type sets when a member of it is created: (column, value).
using MemberField = std::pair<QString, QVariant>;

// One entry of the creation lists ("Nieuwe member" and its list of older types).
struct CreationEntry {
    QString code;       // "KXW"; "Roll" for the roll-shutter pair
    int memberType = 0; // the member's MemberType
    QString picture;    // the member's Picture
    bool deprecated = false;
    // The entry's place in the creation lists: both lists are numbered together, current
    // entries first.
    int listRank = 0;
    // The member fields set when the chosen entry begins with the code.
    QList<MemberField> fields;
    bool secondMember = false; // the group "2e module = omgekeerde richting" is shown
    bool inputCount = false;   // the input count radios are shown
    bool hideEight = false;    // the radio "8" is hidden
    bool pair = false;         // two members are created
};

// What the member removal does with a type's action table.
enum class RemovalRule {
    Clear,     // the member's rows go and rows pointing at it are switched off
    Untouched, // the table is not changed; rows pointing at the member are counted
};

// One module type: everything the program knows of it outside its window and its rules.
// A rank is the row's place in one of the program's lists (1 first); 0: not in that list.
struct ModuleTypeRow {
    QString name; // "KXW": the row's key
    QList<CreationEntry> creation;
    // The double click in the members grid: a member whose Version begins with one of these
    // (case-sensitively, on the prefix's length) opens the window.
    QStringList dispatchPrefixes;
    // The module window's member filter: "BTQ*" and "BT6*" give
    // "version = 'BTQ*'or version = 'BT6*'".
    QStringList memberPatterns;
    // The pattern of the window's function filters where they take the type's whole family
    // (the older logic outputs, whatever their generation); empty: the member filter's.
    QString familyPattern;
    std::optional<WindowId> window; // none for types without a configuration window
    QString actionTable;            // "cdsKXW"; empty for types without action rows
    QString file;                   // "KXW.xml", the action table's file
    // The member search: the counter, radio and grid are named after searchKey; the rows are
    // read through the search view.
    QString searchKey;  // "KXW"
    QString searchView; // "cdsLOKXW"
    int searchRank = 0;
    std::optional<RemovalRule> removal;
    int removalRank = 0; // among the tables of its rule
    // A removal makes the type's window start afresh at its next show (its first page,
    // first switch or first set point), since the rows it showed may be gone.
    bool removalRestartsWindow = false;
    int fileRank = 0; // the project store's table files
    int saveRank = 0; // the order "O&pslaan Project" writes the action tables in
    // The graphic panel's windows: opened from the main menu only (no double click, no creation
    // entry of their own: the members are "gp_" members), their rows made by the windows
    // (`CreateGPNModule`), their tables bound and saved in the panel's own block of the store.
    bool menuOnly = false;

    // "TKXW"; empty without a window.
    QString windowClass() const;
    bool hasActionTable() const { return !actionTable.isEmpty(); }
};

// Every module type, in the order the double click tests them; types without a window
// follow.
const QList<ModuleTypeRow>& moduleCatalogue();

const ModuleTypeRow* catalogueRow(const QString& name);
const ModuleTypeRow* catalogueRowOfWindow(WindowId window);
// The first member filter pattern of the window's row ("KXW*", "BTQ*"): what the other places
// that filter a type's members name it by. Empty for a window without a row.
QString memberPattern(WindowId window);
// The row's family pattern, else its member pattern.
QString familyPattern(WindowId window);
// The row of the longest creation code the version begins with ("BT6W6R_1" is the BTQ
// row); null when no code matches. "Roll" is an entry, never a version.
const ModuleTypeRow* catalogueRowOfVersion(const QString& version);
// The creation entry of that longest code; null when none.
const CreationEntry* catalogueEntryOfVersion(const QString& version);

// The rows that have the rank, in its order; a table shared by two rows (the old display
// and its music variant) comes once, with the first of them.
QList<const ModuleTypeRow*> catalogueRowsBy(int ModuleTypeRow::*rank);
// The action tables of catalogueRowsBy(rank).
QStringList catalogueTablesBy(int ModuleTypeRow::*rank);

// The legacy module searches of the output and logic import: each search edit's caption and
// the pattern of the legacy module type (the legacy tables' VERSIE) its filter names.
struct LegacyModuleSearch {
    QString caption;        // "Zoek Tempsensor"
    QString versionPattern; // the legacy type, as a pattern
};
const QList<LegacyModuleSearch>& legacyModuleSearches();

} // namespace zvr::data
