/*
 * Reads the panel's switch and key options and lays out standard keys in the cdsGPNBut table.
 * parseSwitches turns S:K or S:A-B into a Switches job. PanelKeyOptions::take claims the keys
 * options while parsePanel walks the arguments, and check validates them once all are read.
 * placePanelKeys then opens the table, places the clock or display keys, saves the table and
 * prints the registers of the switches it touched, and nothing is sent to the panel.
 */
#include "panel_keys_command.h"

#include "cli_args.h"

#include "data/table.h"
#include "members/table_files.h"
#include "panel/panel_buttons.h"
#include "project/project_store.h"

#include <QRegularExpression>

using namespace zvr;

namespace zvrctl {

namespace {

// One line per register of the switches given, as the rows now stand.
void printSwitches(const data::Table& buttons, const QString& memberId, int screen,
                   const QList<int>& switches, QTextStream& out) {
    for (const int k : switches) {
        for (int r = 1; r <= panel::kSwitchRegisters; ++r) {
            const data::RowId row = panel::buttonRow(buttons, memberId, screen, k, r);
            // A switch register without a row is skipped, and so is a register whose onOff is not
            // set.
            if (!row)
                continue;
            const panel::ButtonRegister reg = panel::buttonRegisterOf(buttons, row);
            if (!reg.onOff)
                continue;
            const bus::Telegram t = panel::registerTelegram(reg);
            const bus::Telegram o = panel::registerOptions(reg);
            // Telegram bytes are printed in decimal and option bytes as two-digit hex, e.g. (0x0a,
            // 0x00), followed by the row's DataName.
            out << QStringLiteral("scherm %1 schakelaar %2 register %3: (%4, %5) opties (0x%6, "
                                  "0x%7) %8\n")
                       .arg(screen)
                       .arg(k)
                       .arg(r)
                       .arg(t.byte0)
                       .arg(t.byte1)
                       .arg(o.byte0, 2, 16, QLatin1Char('0'))
                       .arg(o.byte1, 2, 16, QLatin1Char('0'))
                       .arg(buttons.rowValue(row, QStringLiteral("DataName")).toString());
        }
    }
}

} // namespace

// Both patterns are anchored, so any extra text fails. A range's last switch must be at least its
// first: 2:31-60 gives screen 2, switches 31 to 60, while 2:40-31 is a usage error.
panel::PanelJob parseSwitches(const QString& text, bool range) {
    static const QRegularExpression one(QStringLiteral("^(\\d+):(\\d+)$"));
    static const QRegularExpression many(QStringLiteral("^(\\d+):(\\d+)-(\\d+)$"));
    const QRegularExpressionMatch m = (range ? many : one).match(text);
    if (!m.hasMatch())
        throw UsageError(range ? QStringLiteral("--switches is S:A-B (screen S, switches A to B)")
                               : QStringLiteral("--switch is S:K (screen S, switch K)"));
    panel::PanelJob job;
    job.kind = panel::PanelJob::Kind::Switches;
    job.number = parseNumber(m.captured(1), 1, panel::kButtonScreens, QStringLiteral("screen"));
    job.firstSwitch =
        parseNumber(m.captured(2), 1, panel::kScreenSwitches, QStringLiteral("switch"));
    // A single switch is stored as a range of one, with last equal to first.
    job.lastSwitch = range ? parseNumber(m.captured(3), job.firstSwitch, panel::kScreenSwitches,
                                         QStringLiteral("last switch"))
                           : job.firstSwitch;
    return job;
}

// Returns true when it has consumed the option and its value, so parsePanel moves on. Returning
// false leaves args[i] for the next claimer. A repeated option keeps its last value.
bool PanelKeyOptions::take(const QStringList& args, qsizetype& i) {
    const QString& a = args[i];
    if (a == QLatin1String("--clock"))
        clock = parseNumber(takeValue(args, i), 1, panel::kButtonScreens, QStringLiteral("clock"));
    else if (a == QLatin1String("--display"))
        display = parseNumber(takeValue(args, i), 1, 8, QStringLiteral("display"));
    else if (a == QLatin1String("--location"))
        location = takeValue(args, i);
    else if (a == QLatin1String("--screen"))
        screen =
            parseNumber(takeValue(args, i), 1, panel::kButtonScreens, QStringLiteral("screen"));
    else
        return false;
    return true;
}

// Exactly one of --clock and --display must be given. --display also needs --screen and a location
// that displayLocationOf accepts, while --location and --screen are not checked for --clock.
void PanelKeyOptions::check() const {
    if (clock.has_value() == display.has_value())
        throw UsageError(QStringLiteral("'panel keys' needs --clock S or --display N"));
    if (display && (!screen || !panel::displayLocationOf(location)))
        throw UsageError(
            QStringLiteral("'panel keys --display N' needs --location LB|RB|LO|RO and --screen S"));
}

int placePanelKeys(const PanelKeyOptions& keys, project::ProjectTableSet& tables,
                   members::TableFiles& files, const QString& memberId, QTextStream& out,
                   QTextStream& err) {
    data::Table* buttons = tables.projectTable(QStringLiteral("cdsGPNBut"));
    if (!buttons) {
        err << "zvrctl panel keys: no table cdsGPNBut" << Qt::endl;
        return kFailed;
    }
    if (const Status s = files.openTable(*buttons); !s) {
        err << "zvrctl panel keys: " << s.errorText() << Qt::endl;
        return kFailed;
    }
    int screen = 0;
    QList<int> changed;
    Status placed;
    // For --clock, all kScreenSwitches switches of the screen are listed as changed for printing.
    if (keys.clock) {
        screen = *keys.clock;
        placed = panel::standardClockKeys(*buttons, memberId, screen);
        for (int k = 1; k <= panel::kScreenSwitches; ++k)
            changed << k;
    } else {
        screen = *keys.screen;
        const panel::DisplayLocation at = *panel::displayLocationOf(keys.location);
        // The display window's `dispsch`: display n is 3 + n.
        placed = panel::standardDisplayKeys(*buttons, memberId, screen, at, 3 + *keys.display);
        const panel::DisplayKeySwitches s = panel::displayKeySwitches(at);
        // The switches touched for a display are the save switch and four consecutive value
        // switches from firstValue; e.g. firstValue 10 gives 10, 11, 12 and 13.
        changed = {s.save, s.firstValue, s.firstValue + 1, s.firstValue + 2, s.firstValue + 3};
    }
    // A failed placement returns before saving, so the table file keeps its old rows.
    if (!placed) {
        err << "zvrctl panel keys: " << placed.errorText() << Qt::endl;
        return kFailed;
    }
    if (const Status s = files.saveTable(*buttons); !s) {
        err << "zvrctl panel keys: " << s.errorText() << Qt::endl;
        return kFailed;
    }
    // Printed after saving, so the output shows the registers as they were stored.
    printSwitches(*buttons, memberId, screen, changed, out);
    out.flush();
    return 0;
}

} // namespace zvrctl
