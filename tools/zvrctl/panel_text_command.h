#pragma once

#include "panel/panel_displays.h"
#include "panel/panel_job.h"

#include "cli_link.h"

#include <QList>
#include <QStringList>
#include <QTextStream>

#include <array>
#include <optional>

namespace zvr::data {
class Table;
}
namespace zvr::members {
class TableFiles;
}
namespace zvr::modules {
struct ModuleMember;
}
namespace zvr::project {
class ProjectTableSet;
}

namespace zvrctl {

// The text screens and displays among the selections of `zvrctl panel program | verify`:
// --text S[:L] (screen S, line L or the whole screen) and --display N; --overwrite allows
// programming a text screen above 8, which writes the pages of screen S - 8.
struct PanelTextSelections {
    bool overwrite = false;
    // Takes the option at args[i] when it is one of these for the action (moving i onto its
    // value), appending its job.
    bool take(const QString& action, const QStringList& args, qsizetype& i,
              QList<zvr::panel::PanelJob>& jobs);
    // Programming a text screen above 8 without --overwrite: the reason (empty when allowed).
    QString refusal(const QList<zvr::panel::PanelJob>& jobs) const;
};

// "S" or "S:L".
zvr::panel::PanelJob parseTextSelection(const QString& text);

// `zvrctl panel text --screen S --line L TEXT [--overwrite]`: the line to store.
struct PanelTextLine {
    std::optional<int> screen;
    std::optional<int> line;
    std::optional<QString> text;
    bool overwrite = false;
    // Takes the option or the text at args[i] (moving i onto its value).
    bool take(const QStringList& args, qsizetype& i);
    // A UsageError unless screen, line and a text of at most 30 characters are given.
    void check() const;
};

// Stores the line of the member's screen row and programs the line, then saves the table (not
// on a dry run, nor when sending failed; refused, with nothing stored, for a screen above 8
// without --overwrite).
int storeAndProgramTextLine(const PanelTextLine& line, const TargetOptions& target,
                            zvr::project::ProjectTableSet& tables, zvr::members::TableFiles& files,
                            const zvr::modules::ModuleMember& m, QTextStream& out,
                            QTextStream& err);

// `zvrctl panel display --display N (--off | --location L --text-screen T [--keys G]
// [--regime1 NAME:VALUE[:heat|cool]] [--regime2 ...])`: what changes in the display as stored;
// the rest (the sensors among it) stays.
struct PanelDisplayChange {
    std::optional<int> display;
    bool off = false;
    std::optional<int> location;   // 0..3
    std::optional<int> textScreen; // 0..7
    std::optional<int> keysScreen; // 0..15
    std::array<std::optional<zvr::panel::DisplayRegime>, 2> regimes;
    bool take(const QStringList& args, qsizetype& i);
    void check() const;
    // The display page after the change.
    zvr::panel::DisplayPage applied(zvr::panel::DisplayPage page) const;
};

// Sends (or with --dry-run prints) the telegrams of rows stored in `table`, then saves the
// table to its file: not on a dry run, and not when sending failed, so that a command that
// fails leaves the project as it was.
int sendThenSave(const TargetOptions& target, const zvr::bus::Sequence& sequence,
                 zvr::data::Table& table, zvr::members::TableFiles& files, QTextStream& out,
                 QTextStream& err);

// Stores the display (every field checked first) and programs its 15 positions, then saves
// the table (not on a dry run, nor when sending failed).
int storeAndProgramDisplay(const PanelDisplayChange& change, const TargetOptions& target,
                           zvr::project::ProjectTableSet& tables, zvr::members::TableFiles& files,
                           const zvr::modules::ModuleMember& m, QTextStream& out, QTextStream& err);

void printPanelTextUsage(QTextStream& out);

} // namespace zvrctl
