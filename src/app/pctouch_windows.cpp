#include "app/pctouch_windows.h"

#include "app/on_screen_keyboard.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "members/action_handover.h"
#include "pctouch/ui/pctouch_config.h"
#include "pctouch/ui/pctouch_indexer.h"
#include "pctouch/ui/pctouch_react.h"
#include "pctouch/ui/touch_ui_support.h"
#include "phone/phone_export.h"
#include "phone/ui/iphone_app.h"
#include "phone/ui/iphone_config.h"
#include "project/project_data.h"
#include "project/project_store.h"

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
    // The chooser opens on the hand-over's current row; while it is not part of the
    // program, nothing opens.
    hooks.insertData = [&context](data::Table* table, pctouch::ChooserForm) {
        if (!context.handOver || !context.windows.has(WindowId::AutoProg))
            return;
        context.handOver->setTable(table);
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

} // namespace

void addPCTouchConfig(AppContext& context) {
    if (!context.data)
        return;
    context.windows.add(WindowId::PCTouchConfig,
                        new pctouch::TPCTouchConfig(pctouch::touchTables(context.data->pctouch()),
                                                    context.platform, touchHooks(context)));
}

void addPCTouchIndexer(AppContext& context) {
    if (!context.data)
        return;
    context.windows.add(WindowId::PCTouchIndexer,
                        new pctouch::TPCTouchIndexer(pctouch::touchTables(context.data->pctouch()),
                                                     context.platform, touchHooks(context)));
}

void addPCTouchReact(AppContext& context) {
    if (!context.data)
        return;
    context.windows.add(WindowId::PCTouchReact,
                        new pctouch::TPCTouchReact(context.data->pctouch().cdsPCTouchReact(),
                                                   context.platform, touchHooks(context)));
}

void addIPhoneIndexer(AppContext& context) {
    if (!context.data)
        return;
    pctouch::TouchWindowHooks hooks = touchHooks(context);
    hooks.relink = nullptr; // the phone designer never touches the bus link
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
        if (!context.project.hasProject())
            return {};
        phone::ExportRequest request;
        request.projDir = context.project.ProjDir();
        request.comforts = context.project.comfortTexts();
        request.clockTable = context.data->projectTable(QStringLiteral("cdsAGD"));
        const auto done = phone::exportPhoneData(
            context.data->phone(), request, [&context](data::Table& table, const QString& file) {
                if (!context.project.boundFile(&table).isEmpty())
                    return context.project.saveTable(&table);
                return table.saveToFile(joinPath(context.project.ProjDir(), file));
            });
        if (!done)
            return done.error();
        return {};
    };
    hooks.send = [&context](int lsb, int msb) {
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
