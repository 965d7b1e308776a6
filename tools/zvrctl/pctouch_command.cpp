/*
 * Implements `zvrctl pctouch`. runPCTouch reads the verb, the project folder and verb-specific
 * options into Options, works out the navigation folder from this PC's zvr.ini, loads the four
 * panel tables into a ProjectTouch, and dispatches to list, layout, press or order. ProjectTouch
 * holds the tables and both folders: the screens table comes from navigationDir, which can differ
 * from the project folder, and order saves a changed table back to the file it was read from.
 * Argument errors return kUsageError; a missing folder, a failed load, an unknown name or a failed
 * save returns kProjectError.
 */
#include "pctouch_command.h"
#include "cli_args.h"
#include "cli_link.h"

#include "common/app_dir.h"
#include "data/filter.h"
#include "pctouch/pctouch_tables.h"
#include "pctouch/touch_config.h"
#include "pctouch/touch_rows.h"
#include "pctouch/touch_runtime.h"
#include "project/project_settings.h"
#include "project/project_store.h"
#include "project/recent_projects.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace zvrctl {

namespace {

using namespace Qt::StringLiterals;
using zvr::Status;
using zvr::data::Table;

// Exit code for problems in the project's folder or files, kept apart from kUsageError.
constexpr int kProjectError = 1;

struct Options {
    // One of list, up, down, reset, layout or press; runPCTouch rejects anything else before this
    // is set.
    QString verb;
    QString dir;
    // Names looked up in the Name column of the screens and buttons tables; empty when not given.
    QString screen;
    QString button;
    // press: the edge (down, up or a tap: down then up), the link or a dry run.
    QString edge = u"tap"_s;
    // Filled only for press, where runPCTouch lets it take its own options first.
    LinkOptions link;
    bool dryRun = false;
    // layout: the panel window's size.
    int width = 1024;
    int height = 768;
    // "--appdir DIR": the program folder whose zvr.ini this PC's panel reads.
    QStringList appDir;
};

// This PC's zvr.ini, where the program keeps it: in the program folder ("--appdir", ZVR_APPDIR,
// or the folder of a portable program), or in the user's configuration folder.
QString zvrIniPath(const QStringList& appDir) {
    // resolveProgramFolders chooses among --appdir, the executable's folder and the standard
    // configuration and data locations; only its settingsDir is used here.
    const zvr::ProgramFolders folders = zvr::resolveProgramFolders(
        appDir, QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return zvr::joinPath(folders.settingsDir, u"zvr.ini"_s);
}

// The panel's tables read from the project folder's files (the members from Members.xml), the
// screens from the folder this PC's panel takes them from (UseLocalNav).
struct ProjectTouch {
    zvr::pctouch::PCTouchTables tables;
    QString dir;
    QString navigationDir;

    QString file(const QString& name) const {
        return zvr::project::resolveFileIgnoringCase(dir, name);
    }
    QString navigationFile() const {
        return zvr::project::resolveFileIgnoringCase(navigationDir, u"PCTouchNav.xml"_s);
    }
    // A plain string comparison, so the same folder written another way counts as local
    // navigation.
    bool localNavigation() const { return navigationDir != dir; }

    Status load() {
        // Members, buttons and actions always come from the project folder; only the screens come
        // from navigationFile().
        const QList<std::pair<Table*, QString>> files = {
            {tables.cdsLookup1(), file(u"Members.xml"_s)},
            {tables.cdsPCTouchNav(), navigationFile()},
            {tables.cdsPCTouchBut(), file(u"PCTouchBut.xml"_s)},
            {tables.cdsPCTouchAct(), file(u"PCTouchAct.xml"_s)}};
        for (const auto& [table, path] : files) {
            // A local navigation file not made yet is empty, as the panel makes it.
            if (table == tables.cdsPCTouchNav() && localNavigation() && !QFileInfo::exists(path)) {
                if (const Status s = table->open(); !s)
                    return s;
                continue;
            }
            if (const Status s = table->loadFromFile(path); !s)
                return zvr::makeError(path + u": "_s + s.errorText());
        }
        return {};
    }
};

// Reads the column from the table's current row, as text.
QString text(const Table& table, const QString& column) {
    return table.value(column).toString();
}

void list(ProjectTouch& touch, QTextStream& out) {
    if (touch.localNavigation())
        out << "navigation " << touch.navigationDir << " (UseLocalNav)\n";
    Table& nav = *touch.tables.cdsPCTouchNav();
    Table& but = *touch.tables.cdsPCTouchBut();
    Table& act = *touch.tables.cdsPCTouchAct();
    // Each screen row is followed by every row the buttons table yields from first(); the action
    // table, unlike the buttons table, is filtered here explicitly by the button's name.
    for (bool more = nav.first(); more; more = nav.next()) {
        out << "screen " << text(nav, u"Indexer"_s) << ' ' << text(nav, u"Name"_s) << " \""
            << text(nav, u"Caption"_s) << "\"\n";
        for (bool button = but.first(); button; button = but.next()) {
            QString caption = text(but, u"ButCap"_s);
            // A button with no ButCap is shown with its kActionCapt column instead.
            if (caption.isEmpty())
                caption = text(but, zvr::pctouch::kActionCapt);
            const QString actionId = text(but, u"ActionID"_s);
            out << "  button " << text(but, u"Indexer"_s) << ' ' << text(but, u"Name"_s) << " \""
                << caption << '"' << (actionId.isEmpty() ? QString() : u" "_s + actionId) << '\n';
            (void)act.applyFilter(u"Button = "_s +
                                  zvr::data::quoteFilterValue(text(but, u"Name"_s)));
            // Rows left by the filter, whose result is ignored; quoteFilterValue keeps a name with
            // quotes from breaking the filter. An empty AFct prints "-", and On_Off prints as
            // "aan" or "uit".
            for (bool row = act.first(); row; row = act.next()) {
                out << "    " << text(act, u"Register"_s) << ' '
                    << (text(act, u"AFct"_s).isEmpty() ? u"-"_s : text(act, u"AFct"_s)) << ' '
                    << text(act, u"Agr"_s) << '/' << text(act, u"Aad"_s) << " \""
                    << text(act, u"AName"_s) << "\" " << text(act, u"AFlank"_s) << ' '
                    << (act.value(u"On_Off"_s).toBool() ? "aan" : "uit") << '\n';
            }
        }
    }
}

// Locating a name moves that table's current row onto it, which moveRowUp, moveRowDown and
// renumberRows then act on. "up --screen A" moves screen A, "up --screen A --button B" moves
// button B, "reset" renumbers the screens and "reset --screen A" renumbers the buttons.
int order(ProjectTouch& touch, const Options& o, QTextStream& err) {
    Table& nav = *touch.tables.cdsPCTouchNav();
    Table& but = *touch.tables.cdsPCTouchBut();
    if (!o.screen.isEmpty() && !nav.locate(u"Name"_s, o.screen)) {
        err << "zvrctl pctouch: no screen " << o.screen << '\n';
        return kProjectError;
    }
    const bool buttons = o.verb == u"reset"_s ? !o.screen.isEmpty() : !o.button.isEmpty();
    // The screen is located first, and the error names that screen with the button.
    if (!o.button.isEmpty() && !but.locate(u"Name"_s, o.button)) {
        err << "zvrctl pctouch: no button " << o.button << " on screen " << o.screen << '\n';
        return kProjectError;
    }
    Table& table = buttons ? but : nav;
    Status done = o.verb == u"up"_s     ? zvr::pctouch::moveRowUp(table)
                  : o.verb == u"down"_s ? zvr::pctouch::moveRowDown(table)
                                        : zvr::pctouch::renumberRows(table);
    // Saves only after a successful move, to the file the table came from, so a local navigation
    // is written back to its local folder.
    if (done)
        done = table.saveToFile(buttons ? touch.file(u"PCTouchBut.xml"_s) : touch.navigationFile());
    if (!done) {
        err << "zvrctl pctouch: " << done.errorText() << '\n';
        return kProjectError;
    }
    return 0;
}

// The panel's layout as the panel window places it in a window width x height: the
// navigation buttons, then each screen's buttons.
void layout(ProjectTouch& touch, const Options& o, QTextStream& out) {
    // The placement settings come from the [PCTouch] part of the project's ProjSett.ini.
    const zvr::pctouch::TouchLayout settings =
        zvr::project::ProjectSettings::read(touch.file(u"ProjSett.ini"_s), {}, touch.dir).pctouch;
    Table& nav = *touch.tables.cdsPCTouchNav();
    Table& but = *touch.tables.cdsPCTouchBut();
    auto print = [&out](const QString& kind, const zvr::pctouch::PlacedButton& b) {
        out << kind << ' ' << b.at.x() << ',' << b.at.y() << ' ' << b.name << " \"" << b.caption
            << '"' << (b.visible ? "" : " verborgen") << '\n';
    };
    for (const auto& placed : zvr::pctouch::placeNavigation(nav, o.height, settings))
        print(u"navigation"_s, placed);
    // The buttons get the window width minus the navigation column: 1024 with NavWidth 200 gives
    // 824, and a NavWidth wider than the window gives 0, not a negative width.
    const int areaWidth = qMax(0, o.width - settings.NavWidth);
    for (bool more = nav.first(); more; more = nav.next()) {
        out << "screen " << text(nav, u"Name"_s) << '\n';
        for (const auto& placed : zvr::pctouch::placeButtons(but, areaWidth, settings))
            print(u"  button"_s, placed);
    }
}

// The telegrams of a press on a button, as the panel sends them.
int press(ProjectTouch& touch, const Options& o, QTextStream& out, QTextStream& err) {
    using zvr::pctouch::ButtonEdge;
    zvr::bus::Sequence telegrams;
    // Press comes before Release: "down" keeps only Press, "up" only Release, and "tap" both,
    // their telegrams joined in that order.
    for (ButtonEdge edge : {ButtonEdge::Press, ButtonEdge::Release}) {
        if ((edge == ButtonEdge::Press && o.edge == u"up"_s) ||
            (edge == ButtonEdge::Release && o.edge == u"down"_s))
            continue;
        auto sent = zvr::pctouch::buttonTelegramsOf(*touch.tables.cdsPCTouchNav(),
                                                    *touch.tables.cdsPCTouchBut(),
                                                    *touch.tables.cdsPCTouchAct(), o.button, edge);
        // Any edge that fails to resolve aborts before anything is printed or sent.
        if (!sent) {
            err << "zvrctl pctouch press: " << sent.errorText() << '\n';
            return kProjectError;
        }
        telegrams += *sent;
    }
    // A dry run prints one hex line per telegram and succeeds, printing nothing when there are
    // none.
    if (o.dryRun) {
        for (const zvr::bus::Telegram& t : telegrams)
            out << t.toHex() << '\n';
        return 0;
    }
    // A button with nothing on the chosen edge is reported on err but exits 0, without opening the
    // link.
    if (telegrams.isEmpty()) {
        err << "zvrctl pctouch press: button " << o.button << " sends nothing on this edge\n";
        return 0;
    }
    return sendOverLink(o.link, telegrams, err);
}

} // namespace

void printPCTouchUsage(QTextStream& out) {
    out << "  zvrctl pctouch list DIR\n"
           "      the PC touch screens of a project in order, their buttons and action rows\n"
           "  zvrctl pctouch up|down DIR --screen NAME [--button NAME]\n"
           "      moves a screen, or a button of that screen, one place (exchanging Indexer)\n"
           "  zvrctl pctouch reset DIR [--screen NAME]\n"
           "      numbers the screens, or the buttons of that screen, 0, 1, 2, ... in order\n"
           "  zvrctl pctouch layout DIR [--width W] [--height H]\n"
           "      where the panel places its navigation buttons and each screen's buttons in\n"
           "      a window W x H (default 1024 x 768), from ProjSett.ini [PCTouch]\n"
           "  zvrctl pctouch press DIR --button NAME [--edge down|up|tap]\n"
           "         (--tcp HOST:PORT | --serial DEVICE [--old-interface] | --dry-run)\n"
           "      sends what a press (down), a release (up) or both (tap, the default) of the\n"
           "      button sends; --dry-run prints the telegrams as hex lines\n"
           "    Each takes [--appdir DIR]: the screens are those of this PC's panel, from\n"
           "    UseLocalNavPath when zvr.ini (in DIR, or where the program keeps it) sets\n"
           "    UseLocalNav, else from the project folder\n";
}

int runPCTouch(const QStringList& args, QTextStream& out, QTextStream& err) {
    Options o;
    const QStringList verbs = {u"list"_s, u"up"_s, u"down"_s, u"reset"_s, u"layout"_s, u"press"_s};
    // The verb and the folder are the first two arguments, in that order; the options follow from
    // index 2.
    if (args.size() < 2 || !verbs.contains(args[0])) {
        err << "zvrctl pctouch: expected list, up, down, reset, layout or press and a project "
               "folder\n";
        printPCTouchUsage(err);
        return kUsageError;
    }
    o.verb = args[0];
    o.dir = args[1];
    try {
        // Only the ordering verbs take --screen; press finds its button by name alone.
        const bool orders = o.verb == u"up"_s || o.verb == u"down"_s || o.verb == u"reset"_s;
        for (qsizetype i = 2; i < args.size(); ++i) {
            const QString& a = args[i];
            auto value = [&] { return takeValue(args, i); };
            // For press, link options go first, so a link option and its value are consumed before
            // the checks below.
            if (o.verb == u"press"_s && o.link.take(args, i))
                continue;
            // Both the "--appdir DIR" and the "--appdir=DIR" forms are kept as written for
            // resolveProgramFolders to read.
            if (a == u"--appdir"_s)
                o.appDir = {a, value()};
            else if (a.startsWith(u"--appdir="_s))
                o.appDir = {a};
            else if (a == u"--screen"_s && orders)
                o.screen = value();
            else if (a == u"--button"_s && (orders || o.verb == u"press"_s))
                o.button = value();
            else if (a == u"--edge"_s && o.verb == u"press"_s)
                o.edge = value();
            else if (a == u"--dry-run"_s && o.verb == u"press"_s)
                o.dryRun = true;
            else if (a == u"--width"_s && o.verb == u"layout"_s)
                o.width = parseNumber(value(), 1, 100000, u"width"_s);
            else if (a == u"--height"_s && o.verb == u"layout"_s)
                o.height = parseNumber(value(), 1, 100000, u"height"_s);
            else
                throw UsageError(u"unexpected argument "_s + a);
        }
        // Cross-option rules are checked only after every argument is read, so the order of
        // options does not matter.
        if ((o.verb == u"up"_s || o.verb == u"down"_s) && o.screen.isEmpty())
            throw UsageError(u"--screen NAME is needed"_s);
        if (o.verb == u"reset"_s && !o.button.isEmpty())
            throw UsageError(u"--button is not taken"_s);
        if (o.verb == u"press"_s) {
            if (o.button.isEmpty())
                throw UsageError(u"--button NAME is needed"_s);
            if (!QStringList{u"down"_s, u"up"_s, u"tap"_s}.contains(o.edge))
                throw UsageError(u"--edge is down, up or tap"_s);
            // A real press needs a complete link; the suffix is added to the message require
            // gives.
            if (!o.dryRun)
                o.link.require(u" (or --dry-run)"_s);
        }
    } catch (const UsageError& e) {
        err << "zvrctl pctouch " << o.verb << ": " << e.message << '\n';
        return kUsageError;
    }
    // Tested after the arguments, so a usage error is reported before a bad folder.
    if (!QFileInfo(o.dir).isDir()) {
        err << "zvrctl pctouch: " << o.dir << " is not a folder\n";
        return kProjectError;
    }
    ProjectTouch touch;
    touch.dir = zvr::project::cleanProjectFolder(o.dir);
    // The navigation folder follows UseLocalNav in this PC's zvr.ini, or else is the project
    // folder.
    touch.navigationDir = zvr::project::touchNavigationFolder(zvrIniPath(o.appDir), touch.dir);
    if (const Status loaded = touch.load(); !loaded) {
        err << "zvrctl pctouch: " << loaded.errorText() << '\n';
        return kProjectError;
    }
    if (o.verb == u"list"_s) {
        list(touch, out);
        return 0;
    }
    if (o.verb == u"layout"_s) {
        layout(touch, o, out);
        return 0;
    }
    if (o.verb == u"press"_s)
        return press(touch, o, out, err);
    // Only up, down and reset remain here.
    return order(touch, o, err);
}

} // namespace zvrctl
