#include "app/pctouch_windows.h"

#include "app/app_settings.h"
#include "app/on_screen_keyboard.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "bus/interpreter.h"
#include "members/action_handover.h"
#include "members/ui/auto_prog_window.h"
#include "pctouch/ui/pctouch_config.h"
#include "pctouch/ui/pctouch_indexer.h"
#include "pctouch/ui/pctouch_react.h"
#include "pctouch/ui/pctouch_screen.h"
#include "pctouch/ui/touch_ui_support.h"
#include "project/project_data.h"
#include "project/project_settings.h"
#include "project/project_store.h"

#include <QApplication>
#include <QVBoxLayout>

namespace zvr::app {

namespace {

// What the PC touch windows reach through the program: the project's picture folder, the
// choosers (through the action hand-over), the bus link and the on-screen keyboards.
pctouch::TouchWindowHooks touchHooks(AppContext& context) {
    pctouch::TouchWindowHooks hooks;
    hooks.picturesFolder = [&context] {
        return joinPath(context.project.ProjDir(), QStringLiteral("Pics/"));
    };
    // The function chooser opens on the hand-over's current row, offering the form's
    // functions; while it is not part of the program, nothing opens.
    hooks.insertData = [&context](data::Table* table, pctouch::ChooserForm form) {
        auto* chooser = context.windows.get<members::TAutoProg>(WindowId::AutoProg);
        if (!context.handOver || !chooser)
            return;
        context.handOver->setTable(table);
        switch (form) {
        case pctouch::ChooserForm::TwoLine:
            chooser->SelectTwoLines();
            break;
        case pctouch::ChooserForm::OneLine:
            chooser->SelectOneLine();
            break;
        case pctouch::ChooserForm::SetReset:
            chooser->SelectSetReset();
            break;
        }
        context.windows.show(WindowId::AutoProg);
    };
    hooks.relink = [&context] { context.bus.SetConnection(); };
    hooks.saveTables = [&context](const QList<data::Table*>& tables) {
        for (data::Table* table : tables) {
            if (!table->isOpen() || context.project.boundFile(table).isEmpty())
                continue;
            if (const Status s = context.project.saveTable(table); !s)
                pctouch::reportFailure(context.platform, s);
        }
    };
    hooks.makeKeyboards = [](QWidget* parent) {
        auto* keyboards = new QWidget(parent);
        auto* layout = new QVBoxLayout(keyboards);
        layout->addWidget(new OnScreenKeyboard(OnScreenKeyboard::Layout::Full, keyboards));
        layout->addWidget(new OnScreenKeyboard(OnScreenKeyboard::Layout::Numeric, keyboards));
        return keyboards;
    };
    return hooks;
}

pctouch::TPCTouchscreen* touchScreen(AppContext& context) {
    return context.windows.get<pctouch::TPCTouchscreen>(WindowId::PCTouchscreen);
}

} // namespace

void addPCTouchscreen(AppContext& context) {
    if (!context.data)
        return;
    pctouch::TouchScreenHooks hooks;
    hooks.send = [&context](const bus::Sequence& telegrams) { context.bus.send(telegrams); };
    hooks.makeLink = [&context] { context.bus.SetConnection(); };
    hooks.dropLink = [&context] { context.bus.ResetConnection(); };
    hooks.layout = [&context] {
        return project::ProjectSettings::read(context.project.projSettPath(), context.appDir,
                                              context.project.ProjDir())
            .pctouch;
    };
    auto settings = [&context] { return readAppSettings(context.zvrIniPath(), {}); };
    hooks.appTouch = [settings] { return settings().AppTouch; };
    hooks.appTouchCode = [settings] { return settings().AppTouchCode; };
    hooks.useLocalNav = [settings] { return settings().UseLocalNav; };
    hooks.accessCode = [&context] { return pctouch::readAccessCode(context.zvrIniPath()); };
    hooks.endProgram = [] { QApplication::quit(); };
    hooks.writeTables = [&context]() -> Status {
        bool written = context.project.hasProject() ? context.project.SaveProject() : true;
        for (data::Table* table : context.data->pctouch().tables()) {
            if (!table->isOpen() || context.project.boundFile(table).isEmpty())
                continue;
            written = context.project.saveTable(table).ok() && written;
        }
        return written ? Status()
                       : Status(makeError(
                             QStringLiteral("Niet alle tabellen konden opgeslagen worden.")));
    };
    hooks.picturesFolder = [&context] {
        return joinPath(context.project.ProjDir(), QStringLiteral("Pics/"));
    };
    hooks.showIndexer = [&context] { context.windows.show(WindowId::PCTouchIndexer); };
    hooks.showReactions = [&context] { context.windows.show(WindowId::PCTouchReact); };
    auto* screen =
        new pctouch::TPCTouchscreen(context.data->pctouch(), context.platform, std::move(hooks));
    context.windows.add(WindowId::PCTouchscreen, screen);
    if (bus::TelegramInterpreter* interpreter = context.interpreter) {
        interpreter->setTouchPanel(&screen->incoming());
        QObject::connect(screen, &QObject::destroyed, interpreter,
                         [interpreter] { interpreter->setTouchPanel(nullptr); });
    }
}

void addPCTouchConfig(AppContext& context) {
    if (!context.data)
        return;
    auto* config = new pctouch::TPCTouchConfig(pctouch::touchTables(context.data->pctouch()),
                                               context.platform, touchHooks(context));
    context.windows.add(WindowId::PCTouchConfig, config);
    if (auto* screen = touchScreen(context))
        screen->setConfigurator(config);
}

void addPCTouchIndexer(AppContext& context) {
    if (!context.data)
        return;
    auto* indexer = new pctouch::TPCTouchIndexer(pctouch::touchTables(context.data->pctouch()),
                                                 context.platform, touchHooks(context));
    context.windows.add(WindowId::PCTouchIndexer, indexer);
    if (auto* screen = touchScreen(context))
        indexer->setPanel(screen);
}

void addPCTouchReact(AppContext& context) {
    if (!context.data)
        return;
    auto* react = new pctouch::TPCTouchReact(context.data->pctouch().cdsPCTouchReact(),
                                             context.platform, touchHooks(context));
    context.windows.add(WindowId::PCTouchReact, react);
    if (auto* screen = touchScreen(context))
        react->setPanel(screen);
}

} // namespace zvr::app
