/*
 * Parses the options of `panel text`, `panel display` and the text and display selections of
 * `panel program | verify` into jobs or change structs, then stores and programs them. Each
 * store-and-program function opens a project table through the member's files, writes the member's
 * row with panel helpers, and computes the positions to write. It hands the resulting telegrams to
 * sendThenSave, which writes the table to disk only after a real send succeeded. A text screen
 * that panel::textScreenOverwritten reports is refused in both the job and the line path unless
 * --overwrite is given. Bad arguments throw UsageError; run-time failures go to err and return
 * kFailed.
 */
#include "panel_text_command.h"

#include "cli_args.h"
#include "cli_link.h"

#include "data/table.h"
#include "members/table_files.h"
#include "modules/member_module.h"
#include "panel/panel_displays.h"
#include "panel/panel_memory.h"
#include "panel/panel_texts.h"
#include "project/project_store.h"

#include <QRegularExpression>

#include <optional>

using namespace zvr;

namespace zvrctl {

namespace {

// Prefixes the message with the command name and returns kFailed, so callers can write `return
// fail(...)` in one line.
int fail(const QString& text, QTextStream& err) {
    err << "zvrctl panel text: " << text << Qt::endl;
    return kFailed;
}

// Dereferences the result of textScreenOverwritten without testing it, so only call this for a
// screen it gave a value for; both callers test first.
QString sharedRefusal(int screen) {
    return QStringLiteral("text screen %1 lies in the panel's pages of text screen %2: "
                          "programming it overwrites screen %2 (give --overwrite to do so)")
        .arg(screen)
        .arg(*panel::textScreenOverwritten(screen));
}

} // namespace

panel::PanelJob parseTextSelection(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d+)(?::(\\d+))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        throw UsageError(QStringLiteral("--text is S or S:L (text screen S, line L)"));
    panel::PanelJob job;
    job.kind = panel::PanelJob::Kind::Text;
    job.number = parseNumber(m.captured(1), 1, panel::kTextScreens, QStringLiteral("text screen"));
    // hasCaptured(2) is false when the optional ":L" group took no part in the match, so a bare
    // "S" keeps the job's default line.
    if (m.hasCaptured(2))
        job.line = parseNumber(m.captured(2), 1, panel::kTextLines, QStringLiteral("line"));
    return job;
}

bool PanelTextSelections::take(const QString& action, const QStringList& args, qsizetype& i,
                               QList<panel::PanelJob>& jobs) {
    // Other actions consume nothing and return false, so the caller can offer the option to
    // another parser or report it.
    if (action != QLatin1String("program") && action != QLatin1String("verify"))
        return false;
    const QString& a = args[i];
    if (a == QLatin1String("--text")) {
        jobs.append(parseTextSelection(takeValue(args, i)));
    } else if (a == QLatin1String("--display")) {
        panel::PanelJob job;
        job.kind = panel::PanelJob::Kind::Display;
        job.number =
            parseNumber(takeValue(args, i), 1, panel::kDisplays, QStringLiteral("display"));
        jobs.append(job);
    } else if (a == QLatin1String("--overwrite")) {
        overwrite = true;
    } else {
        // An unknown option leaves i where it was and returns false for the caller to handle.
        return false;
    }
    return true;
}

// With --overwrite nothing is refused. Otherwise the first text job on a shared screen gives the
// message, which refuses the whole job list, including any display jobs in it.
QString PanelTextSelections::refusal(const QList<panel::PanelJob>& jobs) const {
    if (overwrite)
        return {};
    for (const panel::PanelJob& job : jobs) {
        if (job.kind == panel::PanelJob::Kind::Text && panel::textScreenOverwritten(job.number))
            return sharedRefusal(job.number);
    }
    return {};
}

bool PanelDisplayChange::take(const QStringList& args, qsizetype& i) {
    const QString& a = args[i];
    if (a == QLatin1String("--display")) {
        display = parseNumber(takeValue(args, i), 1, panel::kDisplays, QStringLiteral("display"));
    } else if (a == QLatin1String("--off")) {
        off = true;
    } else if (a == QLatin1String("--location")) {
        // The short names are matched by index against displayLocations(), so their order has to
        // follow that list; its long names are accepted too, both case-insensitively.
        static const QStringList shortNames = {QStringLiteral("LB"), QStringLiteral("RB"),
                                               QStringLiteral("LO"), QStringLiteral("RO")};
        const QString value = takeValue(args, i);
        for (int l = 0; l < panel::displayLocations().size(); ++l) {
            if (value.compare(shortNames[l], Qt::CaseInsensitive) == 0 ||
                value.compare(panel::displayLocations()[l].name, Qt::CaseInsensitive) == 0)
                location = l;
        }
        // A value that matches neither a short nor a long name throws here.
        if (!location)
            throw UsageError(QStringLiteral("--location is LB, RB, LO or RO (Linksboven, "
                                            "Rechtsboven, Linksonder, Rechtsonder)"));
    } else if (a == QLatin1String("--text-screen")) {
        // Stored zero-based: "--text-screen 1" becomes 0, and "--keys 16" below becomes 15, the
        // ranges the header gives.
        textScreen = parseNumber(takeValue(args, i), 1, panel::kShownTextScreens,
                                 QStringLiteral("text screen")) -
                     1;
    } else if (a == QLatin1String("--keys")) {
        keysScreen = parseNumber(takeValue(args, i), 1, 16, QStringLiteral("keys screen")) - 1;
    } else if (a == QLatin1String("--regime1") || a == QLatin1String("--regime2")) {
        // A name of 0-8 characters without a colon, a decimal value, and an optional heat or cool.
        // "Dag:21:cool" gives description "Dag", set value "21" and heating false; "Nacht:18"
        // gives heating true, because the missing third group captures an empty string, not
        // "cool".
        static const QRegularExpression form(
            QStringLiteral("^([^:]{0,8}):(\\d+)(?::(heat|cool))?$"));
        const QRegularExpressionMatch m = form.match(takeValue(args, i));
        if (!m.hasMatch())
            throw UsageError(QStringLiteral("%1 is NAME:VALUE[:heat|cool] (a name of at most 8 "
                                            "characters, a set value 1-40)")
                                 .arg(a));
        panel::DisplayRegime r;
        r.description = m.captured(1);
        // The set value is range-checked and stored in reformatted form, so "021" is stored as
        // "21".
        r.setValue = QString::number(parseNumber(m.captured(2), panel::kMinSetValue,
                                                 panel::kMaxSetValue, QStringLiteral("set value")));
        r.heating = m.captured(3) != QLatin1String("cool");
        // --regime2 fills slot 1, --regime1 slot 0; giving the same option twice keeps the last.
        regimes[a.endsWith(QLatin1Char('2')) ? 1 : 0] = r;
    } else {
        return false;
    }
    return true;
}

void PanelDisplayChange::check() const {
    if (!display)
        throw UsageError(QStringLiteral("'panel display' needs --display N"));
    // --off with any other setting is a usage error; the check does not require the other settings
    // when --off is absent.
    if (off && (location || textScreen || keysScreen || regimes[0] || regimes[1]))
        throw UsageError(QStringLiteral("--off erases the display: it takes no settings"));
}

// Takes the stored page by value and overwrites only what was given; each unset optional keeps the
// stored field.
panel::DisplayPage PanelDisplayChange::applied(panel::DisplayPage page) const {
    page.active = !off;
    if (textScreen)
        panel::chooseTextScreen(page, *textScreen);
    if (location)
        panel::chooseLocation(page, *location);
    if (keysScreen)
        page.keysScreen = *keysScreen;
    // For each given regime only its description, set value and heating are copied; other fields
    // of the stored regime stay.
    for (int r = 0; r < 2; ++r) {
        if (!regimes[r])
            continue;
        page.regimes[r].description = regimes[r]->description;
        page.regimes[r].setValue = regimes[r]->setValue;
        page.regimes[r].heating = regimes[r]->heating;
    }
    return page;
}

int sendThenSave(const TargetOptions& target, const bus::Sequence& sequence, data::Table& table,
                 members::TableFiles& files, QTextStream& out, QTextStream& err) {
    // Returns the send's code early on failure and on a dry run, so the rows already changed in
    // memory are never written to the file then; a dry run returns 0 unsaved.
    if (const int code = sendOrPrint(target, sequence, out, err); code != 0 || target.dryRun)
        return code;
    if (const Status s = files.saveTable(table); !s)
        return fail(s.errorText(), err);
    return 0;
}

int storeAndProgramDisplay(const PanelDisplayChange& change, const TargetOptions& target,
                           project::ProjectTableSet& tables, members::TableFiles& files,
                           const modules::ModuleMember& m, QTextStream& out, QTextStream& err) {
    // The member's displays live in the cdsGPNDisp project table, opened from the member's files
    // before any row is read.
    data::Table* displays = tables.projectTable(QStringLiteral("cdsGPNDisp"));
    if (const Status s = files.openTable(*displays); !s)
        return fail(s.errorText(), err);
    const QString id = m.member.memberId;
    // Read, change, store: the stored page for this member and display is the base, and a failing
    // storeDisplay stops before anything is sent.
    const panel::DisplayPage page =
        change.applied(panel::readDisplay(*displays, id, *change.display));
    if (const Status s = panel::storeDisplay(*displays, id, *change.display, page); !s)
        return fail(s.errorText(), err);
    // Positions come from the table after storing, so they carry the new page.
    const auto positions = panel::displayPositions(*displays, id, *change.display);
    if (!positions)
        return fail(positions.errorText(), err);
    return sendThenSave(target, panel::writePositions(m.group(), m.address(), *positions),
                        *displays, files, out, err);
}

void printPanelTextUsage(QTextStream& out) {
    out << "  zvrctl panel text --screen S --line L TEXT [--overwrite] --project DIR --member M\n"
           "         (link | --dry-run)\n"
           "      stores line L (1-16) of text screen S (1-16), then programs it (45 "
           "telegrams)\n"
           "  zvrctl panel program | verify ... --text S[:L] | --display N [--overwrite]\n"
           "      a text screen's line or whole screen (720 telegrams), or display N (1-8);\n"
           "      screens 9-16 share the pages of screens 1-8: programming one needs "
           "--overwrite\n"
           "  zvrctl panel display --display N (--off | --location LB|RB|LO|RO --text-screen T\n"
           "         [--keys G] [--regime1 NAME:VALUE[:heat|cool]] [--regime2 ...])\n"
           "         --project DIR --member M (link | --dry-run)\n"
           "      stores display N (1-8) as its window does (the rest as stored) and programs "
           "it;\n"
           "      --off erases it: every position (0, 0)\n";
}

// Any argument not starting with "--" is the TEXT, and a second one throws. Unknown "--" options
// return false with i unmoved.
bool PanelTextLine::take(const QStringList& args, qsizetype& i) {
    const QString& a = args[i];
    if (a == QLatin1String("--screen"))
        screen = parseNumber(takeValue(args, i), 1, panel::kTextScreens, QStringLiteral("screen"));
    else if (a == QLatin1String("--line"))
        line = parseNumber(takeValue(args, i), 1, panel::kTextLines, QStringLiteral("line"));
    else if (a == QLatin1String("--overwrite"))
        overwrite = true;
    else if (a.startsWith(QLatin1String("--")))
        return false;
    else if (text)
        throw UsageError(QStringLiteral("one TEXT only (quote a text with spaces)"));
    else
        text = a;
    return true;
}

// The text's own limits are left to panel::checkLineText, whose error text becomes the usage
// message.
void PanelTextLine::check() const {
    if (!screen || !line || !text)
        throw UsageError(QStringLiteral("'panel text' needs --screen S --line L TEXT"));
    if (const Status s = panel::checkLineText(*text); !s)
        throw UsageError(s.errorText());
}

int storeAndProgramTextLine(const PanelTextLine& l, const TargetOptions& target,
                            project::ProjectTableSet& tables, members::TableFiles& files,
                            const modules::ModuleMember& m, QTextStream& out, QTextStream& err) {
    // Checked before the table is opened, so a refused screen stores nothing.
    if (panel::textScreenOverwritten(*l.screen) && !l.overwrite)
        return fail(sharedRefusal(*l.screen), err);
    data::Table* texts = tables.projectTable(QStringLiteral("cdsGPNText"));
    if (const Status s = files.openTable(*texts); !s)
        return fail(s.errorText(), err);
    const QString id = m.member.memberId;
    if (const Status s = panel::storeTextLine(*texts, id, *l.screen, *l.line, *l.text); !s)
        return fail(s.errorText(), err);
    // Positions only for this screen and line, which keeps the send to that line rather than the
    // whole screen.
    const auto positions = panel::textScreenPositions(*texts, id, *l.screen, *l.line);
    if (!positions)
        return fail(positions.errorText(), err);
    return sendThenSave(target, panel::writePositions(m.group(), m.address(), *positions), *texts,
                        files, out, err);
}

} // namespace zvrctl
