#pragma once

#include "common/result.h"
#include "data/table.h"
#include "data/text_tables.h"
#include "pctouch/touch_config.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>

namespace zvr::phone {

// The phone app's tables (TDataModuleIphone), the PC touch panel's tables in the phone's
// form:
//
//   cdsIPhoneNav    iPhoneNav.xml       one row per screen, ordered by Indexer
//   cdsIPhoneBut    iPhoneBut.xml       buttons; detail of the navigation on Screen,
//                                       ordered by Screen, Indexer
//   cdsIPhoneAct    iPhoneAct.xml       four telegrams per button; detail of the navigation
//                                       on Screen, ordered by Screen, Register
//   cdsIPhoneReact  iPhoneReact.xml     reactions, by ActionID (kept, never edited here)
//   cdsSettings     iPhoneSettings.xml  one row: project name and the four comfort names
//   cdsLookup1      Members.xml         this module's own view on the members (read-only)
//
// Events: a new action row takes Screen from the current navigation row, Button from the
// current button and Name = Screen + Button; before an action row is stored, when its
// target resolves (a member of cdsLookup1, whatever its address, or "DATAW"/"MISCW"),
// lsb := the target's address and msb := its group + Function (the two bytes the phone
// sends); a row without a target keeps both.
//
// Calculated columns (pctouch/touch_rows.h): the button rows' ActionCapt and Active and
// the action rows' Aad, all three kept empty in the file; the action rows' Agr, AName,
// AFct, AFlank; the reaction rows' Aad, Agr, AName, AFct, AFlank.
class PhoneTables : public QObject {
    Q_OBJECT

public:
    // texts: the project's function and edge names, shared (null: the built-in names).
    explicit PhoneTables(const data::TextTables* texts = nullptr, QObject* parent = nullptr);
    ~PhoneTables() override;

    data::Table* cdsIPhoneNav() const { return m_nav; }
    data::Table* cdsIPhoneBut() const { return m_but; }
    data::Table* cdsIPhoneAct() const { return m_act; }
    data::Table* cdsIPhoneReact() const { return m_react; }
    data::Table* cdsSettings() const { return m_settings; }
    data::Table* cdsLookup1() const { return m_lookup1; }

    // By component name; null for another name.
    data::Table* table(const QString& componentName) const;
    // In the order of phoneTableNames().
    QList<data::Table*> tables() const;

    void setTextTables(const data::TextTables* texts);

    // A new screen: Name = Screen = "Nav" + ..., Indexer = rows + 1.
    Status appendNavigation(const QString& caption, const QTime& now);
    // A new button of the current screen with its four action rows.
    Status appendButton(const QTime& now);

private:
    const data::TextTables& texts() const;

    const data::TextTables* m_texts;
    data::Table* m_nav;
    data::Table* m_but;
    data::Table* m_act;
    data::Table* m_react;
    data::Table* m_settings;
    data::Table* m_lookup1;
};

// The phone's tables as the touch configuration windows and operations take them (the same
// core code as the PC touch panel's); the reactions are not edited here.
pctouch::TouchTables touchTables(const PhoneTables& tables);

// True when an action row's ActionID names a target: "DATAW", "MISCW" or a member of the
// members view (at any address, 0 included).
bool targetResolves(const data::Table& members, const QString& actionId);

// cdsIPhoneNav, cdsIPhoneBut, cdsIPhoneAct, cdsIPhoneReact, cdsSettings, cdsLookup1.
const QStringList& phoneTableNames();

// A table with the columns, indexes and active index of one phone table (no links, no
// events, calculated columns left empty), for reading a file on its own. Null for a name
// that is not one of phoneTableNames().
std::unique_ptr<data::Table> createPhoneTableDefinition(const QString& componentName);

} // namespace zvr::phone
