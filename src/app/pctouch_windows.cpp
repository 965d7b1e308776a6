/*
 * Builds the PC touch panel, its sub-screens and the phone designer windows, and wires them into
 * the program through hook sets. The hooks are lambdas that capture the AppContext by reference,
 * so the context has to outlive every window made here. touchHooks supplies the hooks shared by
 * the designer windows, and addPCTouchscreen fills the panel's own, larger set and connects the
 * panel to the telegram interpreter. The config, indexer and reaction windows link to the panel
 * only if it is already registered, and addIPhoneApp links to the phone config and indexer
 * likewise, so the order of the add calls decides which links exist.
 */
#include "app/pctouch_windows.h"

#include "app/app_settings.h"
#include "app/main_form.h"
#include "app/on_screen_keyboard.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "bus/interpreter.h"
#include "members/action_handover.h"
#include "members/ui/auto_prog_window.h"
#include "modules/ui/module_window.h"
#include "pctouch/screens/pctouch_climate.h"
#include "pctouch/screens/pctouch_clock.h"
#include "pctouch/screens/pctouch_colour.h"
#include "pctouch/ui/pctouch_config.h"
#include "pctouch/ui/pctouch_indexer.h"
#include "pctouch/ui/pctouch_react.h"
#include "pctouch/ui/pctouch_screen.h"
#include "pctouch/ui/touch_ui_support.h"
#include "phone/phone_export.h"
#include "phone/ui/iphone_app.h"
#include "phone/ui/iphone_config.h"
#include "project/project_data.h"
#include "project/project_settings.h"
#include "project/project_store.h"
#include "project/save_set.h"

#include <QVBoxLayout>

#include <optional>

namespace zvr::app {

namespace {

// An open table with its own file in the project; a members view is read from the
// members' file and never written.
bool isWrittenByThePanel(AppContext& context, const data::Table* table) {
    // A table bound to no file in the project (an empty path) is never written by the panel.
    return table->isOpen() && !table->isViewOfFile() && !context.project.boundFile(table).isEmpty();
}

// What the PC touch windows reach through the program: the project's picture folder, the
// choosers (through the action hand-over), the bus link and the on-screen keyboards.
pctouch::TouchWindowHooks touchHooks(AppContext& context) {
    // Each call builds a fresh set, so a caller can change members, as the phone windows do with
    // relink, without affecting the others.
    pctouch::TouchWindowHooks hooks;
    hooks.picturesFolder = [&context] {
        return joinPath(context.project.ProjDir(), QStringLiteral("Pics/"));
    };
    // The function chooser opens on the hand-over's current row, offering the form's
    // functions; while it is not part of the program, nothing opens.
    hooks.insertData = [&context](data::Table* table, pctouch::ChooserForm form) {
        // The chooser is looked up when the hook runs, not when the hooks are built, so it need
        // only be registered by then.
        auto* chooser = context.windows.get<members::TAutoProg>(WindowId::AutoProg);
        if (!context.handOver || !chooser)
            return;
        // The hand-over is pointed at the table first, so the chooser opens on that table's
        // current row.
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
    // The tables one change of the panel touches, written together.
    hooks.saveTables = [&context](const QList<data::Table*>& tables) {
        project::SaveSet set;
        // A default Status counts as success. Once one table fails to join the set, the loop stops
        // adding and that failure is what gets reported instead of a save.
        Status added;
        for (data::Table* table : tables) {
            if (added && isWrittenByThePanel(context, table))
                added = context.project.addToSet(set, table);
        }
        // The whole set is saved at once under the label "PC touch". An empty list, or one with no
        // tables of their own, still saves the empty set.
        const Status s = added ? context.project.save(set, QStringLiteral("PC touch")) : added;
        if (!s)
            pctouch::reportFailure(context.platform, s);
    };
    // Each call makes a new container owned by the parent, with the full keyboard above the
    // numeric pad. Neither gets a target, so both type into the focused control.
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
    // Without project data no panel is registered, so the later add functions skip linking to it.
    if (!context.data)
        return;
    pctouch::TouchScreenHooks hooks;
    hooks.send = [&context](const bus::Sequence& telegrams) { context.bus.send(telegrams); };
    hooks.makeLink = [&context] { context.bus.SetConnection(); };
    hooks.dropLink = [&context] { context.bus.ResetConnection(); };
    // The layout is read from the project's settings file each time the hook runs, so the panel
    // always gets what is saved.
    hooks.layout = [&context] {
        return project::ProjectSettings::read(context.project.projSettPath(), context.appDir,
                                              context.project.ProjDir())
            .pctouch;
    };
    // The ini file is read again on every call, and each hook holds its own copy of this reader,
    // so changed program settings apply without rebuilding the panel.
    auto settings = [&context] { return readAppSettings(context.zvrIniPath(), {}); };
    hooks.appTouch = [settings] { return settings().AppTouch; };
    hooks.appTouchCode = [settings] { return settings().AppTouchCode; };
    hooks.useLocalNav = [settings] { return settings().UseLocalNav; };
    hooks.accessCode = [&context] { return pctouch::readAccessCode(context.zvrIniPath()); };
    // The main window exists before every other window; ending goes its way (the link
    // dropped, the project saved, the program's end).
    hooks.endProgram = [&context] {
        if (auto* main = context.windows.get<TMainForm>(WindowId::MainForm))
            main->endProgram();
    };
    hooks.showManual = [&context] {
        if (auto* main = context.windows.get<TMainForm>(WindowId::MainForm))
            main->ShowHelp();
    };
    hooks.showProgramSettings = [&context] {
        if (auto* main = context.windows.get<TMainForm>(WindowId::MainForm))
            main->ShowConfig(false);
    };
    hooks.saveLayout = [&context](const pctouch::TouchLayout& layout) -> Status {
        // Without an open project the layout is refused with an error, not written.
        if (!context.project.hasProject())
            return makeError(QStringLiteral("Er is geen project open."));
        project::ProjectSettings settings;
        settings.pctouch = layout;
        return settings.writePCTouch(context.project.projSettPath());
    };
    // Only the keyboard factory is taken from the shared hooks; the rest of that set is discarded.
    hooks.makeKeyboards = touchHooks(context).makeKeyboards;
    // The project is saved first, then each panel table with its own file. Failures are collected
    // rather than stopping the loop and are joined under one message; no failures means success.
    hooks.writeTables = [&context]() -> Status {
        QStringList failed;
        if (context.project.hasProject() && !context.project.SaveProject())
            failed << QStringLiteral("Het project kon niet opgeslagen worden.");
        for (data::Table* table : context.data->pctouch().tables()) {
            if (!isWrittenByThePanel(context, table))
                continue;
            if (const Status s = context.project.saveTable(table); !s)
                failed << s.errorText();
        }
        if (failed.isEmpty())
            return {};
        return makeError(QStringLiteral("Niet alle tabellen konden opgeslagen worden.\n") +
                         failed.join(QLatin1Char('\n')));
    };
    hooks.picturesFolder = [&context] {
        return joinPath(context.project.ProjDir(), QStringLiteral("Pics/"));
    };
    hooks.showIndexer = [&context] { context.windows.show(WindowId::PCTouchIndexer); };
    hooks.showReactions = [&context] { context.windows.show(WindowId::PCTouchReact); };
    hooks.mainWindow = [&context] { return context.windows.get<TMainForm>(WindowId::MainForm); };
    hooks.showClockScreen = [&context] { context.windows.show(WindowId::PCTouchAGD); };
    hooks.showClimateScreen = [&context] { context.windows.show(WindowId::PCTouchHVQ); };
    hooks.showColourScreen = [&context] { context.windows.show(WindowId::PCTouchRGB); };
    // Only the clock and climate screens are closed for the screen saver; the colour screen stays
    // open.
    hooks.closeSubScreensForSaver = [&context] {
        for (const WindowId id : {WindowId::PCTouchAGD, WindowId::PCTouchHVQ})
            if (QWidget* w = context.windows.window(id))
                w->close();
    };
    auto* screen =
        new pctouch::TPCTouchscreen(context.data->pctouch(), context.platform, std::move(hooks));
    context.windows.add(WindowId::PCTouchscreen, screen);
    // With no interpreter, incoming telegrams never reach the panel. The connection clears the
    // interpreter's pointer when the panel is destroyed; with the interpreter as the context
    // object, it is also dropped if the interpreter goes first.
    if (bus::TelegramInterpreter* interpreter = context.interpreter) {
        interpreter->setTouchPanel(&screen->incoming());
        QObject::connect(screen, &QObject::destroyed, interpreter,
                         [interpreter] { interpreter->setTouchPanel(nullptr); });
    }
}

namespace {

// What the panel's own screens work with: the module context's sender and receive side,
// the panel's settings, and its idle count.
std::optional<pctouch::SubScreenContext> subScreenContext(AppContext& context) {
    // Both project data and the module context are needed; otherwise the three sub-screen add
    // functions below register nothing.
    if (!context.data || !context.modules)
        return std::nullopt;
    pctouch::SubScreenContext sub(context.platform, context.project, *context.data,
                                  context.modules->sender);
    sub.monitor = context.monitor;
    sub.interpreter = context.interpreter;
    auto settings = [&context] { return readAppSettings(context.zvrIniPath(), {}); };
    sub.appTouchCode = [settings] { return settings().AppTouchCode; };
    sub.layout = [&context] {
        return project::ProjectSettings::read(context.project.projSettPath(), context.appDir,
                                              context.project.ProjDir())
            .pctouch;
    };
    // The panel is looked up each time, so a missing panel makes this a no-op.
    sub.resetLastPressed = [&context] {
        if (auto* screen = touchScreen(context))
            screen->resetLastPressed();
    };
    sub.makeKeyboards = touchHooks(context).makeKeyboards;
    // Null while no panel is registered.
    sub.panel = [&context]() -> QWidget* { return touchScreen(context); };
    return sub;
}

} // namespace

void addPCTouchAGD(AppContext& context) {
    if (const auto sub = subScreenContext(context))
        context.windows.add(WindowId::PCTouchAGD, new pctouch::TPCTouchAGD(*sub));
}

void addPCTouchHVQ(AppContext& context) {
    if (const auto sub = subScreenContext(context))
        context.windows.add(WindowId::PCTouchHVQ, new pctouch::TPCTouchHVQ(*sub));
}

void addPCTouchRGB(AppContext& context) {
    if (const auto sub = subScreenContext(context))
        context.windows.add(WindowId::PCTouchRGB, new pctouch::TPCTouchRGB(*sub));
}

void addPCTouchConfig(AppContext& context) {
    if (!context.data)
        return;
    auto* config = new pctouch::TPCTouchConfig(pctouch::touchTables(context.data->pctouch()),
                                               context.platform, touchHooks(context));
    context.windows.add(WindowId::PCTouchConfig, config);
    // Links only when the panel was added earlier.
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

void addIPhoneIndexer(AppContext& context) {
    if (!context.data)
        return;
    pctouch::TouchWindowHooks hooks = touchHooks(context);
    hooks.relink = nullptr; // the phone designer never touches the bus link
    // The phone indexer shares the panel indexer's class but works on the phone's tables, with its
    // own object name to tell the two apart.
    auto* indexer = new pctouch::TPCTouchIndexer(
        phone::touchTables(context.data->phone()), context.platform, std::move(hooks),
        {{QStringLiteral("Indexer"), QStringLiteral("Indexer")},
         {QStringLiteral("Caption"), QStringLiteral("Caption")},
         {QStringLiteral("Screen"), QStringLiteral("Screen")}});
    indexer->setObjectName(QStringLiteral("TiPhoneIndexer"));
    context.windows.add(WindowId::iPhoneIndexer, indexer);
}

void addIPhoneConfig(AppContext& context) {
    if (!context.data)
        return;
    pctouch::TouchWindowHooks hooks = touchHooks(context);
    hooks.relink = nullptr; // the phone designer never touches the bus link
    context.windows.add(WindowId::IPhoneConfig,
                        new phone::TIPhoneConfig(phone::touchTables(context.data->phone()),
                                                 context.platform, std::move(hooks)));
}

void addIPhoneApp(AppContext& context) {
    if (!context.data)
        return;
    // Either may be null when not yet registered; the hooks and the links below check for that.
    auto* config = context.windows.get<phone::TIPhoneConfig>(WindowId::IPhoneConfig);
    auto* indexer = context.windows.get<pctouch::TPCTouchIndexer>(WindowId::iPhoneIndexer);
    phone::PhoneDesignerHooks hooks;
    hooks.config = config;
    hooks.indexer = indexer;
    hooks.editButton = [config] {
        if (config)
            config->editCurrentButton();
    };
    hooks.exportData = [&context]() -> Status {
        // Without an open project the export is skipped and reported as success.
        if (!context.project.hasProject())
            return {};
        phone::ExportRequest request;
        request.projDir = context.project.ProjDir();
        request.comforts = context.project.comfortTexts();
        request.clockTable = context.data->projectTable(QStringLiteral("cdsAGD"));
        const auto done = phone::exportPhoneData(
            context.data->phone(), request, [&context](data::Table& table, const QString& file) {
                // Tables bound to a project file are saved through the project; the others are
                // written to the named file in the project folder.
                if (!context.project.boundFile(&table).isEmpty())
                    return context.project.saveTable(&table);
                return table.saveToFile(joinPath(context.project.ProjDir(), file));
            });
        if (!done)
            return done.error();
        return {};
    };
    hooks.send = [&context](int lsb, int msb) {
        // Each call sends one raw telegram built from the two bytes.
        context.bus.SendData(bus::Telegram::raw(lsb, msb));
    };
    auto* app = new phone::TIPhoneApp(context.data->phone(), context.platform, std::move(hooks));
    if (config)
        config->setPanel(app);
    if (indexer)
        indexer->setPanel(app);
    context.windows.add(WindowId::IPhoneApp, app);
}

} // namespace zvr::app
