#pragma once

#include "panel/panel_job.h"

#include <QStringList>
#include <QTextStream>

#include <optional>

namespace zvr::members {
class TableFiles;
}
namespace zvr::project {
class ProjectTableSet;
}

namespace zvrctl {

// "--switch S:K" (switch K of screen S) or, for "--switches", "S:A-B" (switches A..B).
zvr::panel::PanelJob parseSwitches(const QString& text, bool range);

// zvrctl panel keys: --clock S | --display N --location LB|RB|LO|RO --screen S.
struct PanelKeyOptions {
    std::optional<int> clock;
    std::optional<int> display;
    QString location;
    std::optional<int> screen;
    // Takes the option at args[i] when it is one of these (moving i onto its value).
    bool take(const QStringList& args, qsizetype& i);
    // A UsageError unless one layout is fully given.
    void check() const;
};

// Lays the keys out in the member's switch rows and saves the table; prints the rows that
// changed. Nothing is sent.
int placePanelKeys(const PanelKeyOptions& keys, zvr::project::ProjectTableSet& tables,
                   zvr::members::TableFiles& files, const QString& memberId, QTextStream& out,
                   QTextStream& err);

} // namespace zvrctl
