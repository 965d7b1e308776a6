#include "pctouch_command.h"

#include "data/filter.h"
#include "pctouch/pctouch_tables.h"
#include "pctouch/touch_config.h"
#include "pctouch/touch_rows.h"
#include "project/project_store.h"

#include <QFileInfo>

namespace zvrctl {

namespace {

using namespace Qt::StringLiterals;
using zvr::Status;
using zvr::data::Table;

constexpr int kUsageError = 2;
constexpr int kProjectError = 1;

struct Options {
    QString verb;
    QString dir;
    QString screen;
    QString button;
};

// The panel's tables read from the project folder's files (the members from Members.xml).
struct ProjectTouch {
    zvr::pctouch::PCTouchTables tables;
    QString dir;

    QString file(const QString& name) const {
        return zvr::project::resolveFileIgnoringCase(dir, name);
    }

    Status load() {
        const QList<std::pair<Table*, QString>> files = {
            {tables.cdsLookup1(), u"Members.xml"_s},
            {tables.cdsPCTouchNav(), u"PCTouchNav.xml"_s},
            {tables.cdsPCTouchBut(), u"PCTouchBut.xml"_s},
            {tables.cdsPCTouchAct(), u"PCTouchAct.xml"_s}};
        for (const auto& [table, name] : files) {
            if (const Status s = table->loadFromFile(file(name)); !s)
                return zvr::makeError(file(name) + u": "_s + s.errorText());
        }
        return {};
    }
};

QString text(const Table& table, const QString& column) {
    return table.value(column).toString();
}

void list(ProjectTouch& touch, QTextStream& out) {
    Table& nav = *touch.tables.cdsPCTouchNav();
    Table& but = *touch.tables.cdsPCTouchBut();
    Table& act = *touch.tables.cdsPCTouchAct();
    for (bool more = nav.first(); more; more = nav.next()) {
        out << "screen " << text(nav, u"Indexer"_s) << ' ' << text(nav, u"Name"_s) << " \""
            << text(nav, u"Caption"_s) << "\"\n";
        for (bool button = but.first(); button; button = but.next()) {
            QString caption = text(but, u"ButCap"_s);
            if (caption.isEmpty())
                caption = text(but, zvr::pctouch::kActionCaptCalc);
            const QString actionId = text(but, u"ActionID"_s);
            out << "  button " << text(but, u"Indexer"_s) << ' ' << text(but, u"Name"_s) << " \""
                << caption << '"' << (actionId.isEmpty() ? QString() : u" "_s + actionId) << '\n';
            (void)act.applyFilter(u"Button = "_s +
                                  zvr::data::quoteFilterValue(text(but, u"Name"_s)));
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

int order(ProjectTouch& touch, const Options& o, QTextStream& err) {
    Table& nav = *touch.tables.cdsPCTouchNav();
    Table& but = *touch.tables.cdsPCTouchBut();
    if (!o.screen.isEmpty() && !nav.locate(u"Name"_s, o.screen)) {
        err << "zvrctl pctouch: no screen " << o.screen << '\n';
        return kProjectError;
    }
    const bool buttons = o.verb == u"reset"_s ? !o.screen.isEmpty() : !o.button.isEmpty();
    if (!o.button.isEmpty() && !but.locate(u"Name"_s, o.button)) {
        err << "zvrctl pctouch: no button " << o.button << " on screen " << o.screen << '\n';
        return kProjectError;
    }
    Table& table = buttons ? but : nav;
    Status done = o.verb == u"up"_s     ? zvr::pctouch::moveRowUp(table)
                  : o.verb == u"down"_s ? zvr::pctouch::moveRowDown(table)
                                        : zvr::pctouch::renumberRows(table);
    if (done)
        done = table.saveToFile(touch.file(buttons ? u"PCTouchBut.xml"_s : u"PCTouchNav.xml"_s));
    if (!done) {
        err << "zvrctl pctouch: " << done.errorText() << '\n';
        return kProjectError;
    }
    return 0;
}

} // namespace

void printPCTouchUsage(QTextStream& out) {
    out << "  zvrctl pctouch list DIR\n"
           "      the PC touch screens of a project in order, their buttons and action rows\n"
           "  zvrctl pctouch up|down DIR --screen NAME [--button NAME]\n"
           "      moves a screen, or a button of that screen, one place (exchanging Indexer)\n"
           "  zvrctl pctouch reset DIR [--screen NAME]\n"
           "      numbers the screens, or the buttons of that screen, 0, 1, 2, ... in order\n";
}

int runPCTouch(const QStringList& args, QTextStream& out, QTextStream& err) {
    Options o;
    const QStringList verbs = {u"list"_s, u"up"_s, u"down"_s, u"reset"_s};
    if (args.size() < 2 || !verbs.contains(args[0])) {
        err << "zvrctl pctouch: expected list, up, down or reset and a project folder\n";
        printPCTouchUsage(err);
        return kUsageError;
    }
    o.verb = args[0];
    o.dir = args[1];
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString& a = args[i];
        if ((a == u"--screen"_s || a == u"--button"_s) && i + 1 < args.size() &&
            o.verb != u"list"_s) {
            (a == u"--screen"_s ? o.screen : o.button) = args[++i];
        } else {
            err << "zvrctl pctouch " << o.verb << ": unexpected argument " << a << '\n';
            return kUsageError;
        }
    }
    if ((o.verb == u"up"_s || o.verb == u"down"_s) && o.screen.isEmpty()) {
        err << "zvrctl pctouch " << o.verb << ": --screen NAME is needed\n";
        return kUsageError;
    }
    if (o.verb == u"reset"_s && !o.button.isEmpty()) {
        err << "zvrctl pctouch reset: --button is not taken\n";
        return kUsageError;
    }
    if (!QFileInfo(o.dir).isDir()) {
        err << "zvrctl pctouch: " << o.dir << " is not a folder\n";
        return kProjectError;
    }
    ProjectTouch touch;
    touch.dir = o.dir;
    if (const Status loaded = touch.load(); !loaded) {
        err << "zvrctl pctouch: " << loaded.errorText() << '\n';
        return kProjectError;
    }
    if (o.verb == u"list"_s) {
        list(touch, out);
        return 0;
    }
    return order(touch, o, err);
}

} // namespace zvrctl
