#pragma once

#include "panel/panel_job.h"

#include <QList>
#include <QStringList>
#include <QTextStream>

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

// `zvrctl panel text --screen S --line L TEXT ...`: stores the line, then programs it.
int runPanelText(const QStringList& args, QTextStream& out, QTextStream& err);

void printPanelTextUsage(QTextStream& out);

} // namespace zvrctl
