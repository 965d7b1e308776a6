/*
 * Creates the target lookup, the data chooser and the function chooser, registers them in the
 * window registry and links them to the member search and to the bus monitor through the
 * hand-over's target receivers. The three functions must run in order: addChoosers and
 * linkLookupToBusMonitor return early unless addLookup has registered the lookup, and the bus
 * monitor link also needs the monitor registered first.
 */
#include "app/chooser_windows.h"

#include "app/main_form.h"
#include "app/members_window.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "bus/ui/bus_monitor.h"
#include "members/ui/auto_prog_window.h"
#include "members/ui/chooser_context.h"
#include "members/ui/data_box_window.h"
#include "members/ui/lookup_window.h"
#include "platform/platform.h"
#include "project/project_data.h"

namespace zvr::app {

namespace {

// Builds a fresh context for each window. Its lambdas hold references to the platform and the
// project store and a copy of the main window pointer taken now, which may be null, so those
// objects must outlive the windows.
members::ChooserContext chooserContext(AppContext& context) {
    auto* main = context.windows.get<TMainForm>(WindowId::MainForm);
    Platform& platform = context.platform;
    members::LookupTables tables{context.data->project().cdsMembers(), &context.bus.sender(),
                                 [&platform](const QString& question) {
                                     return platform.showMessage(MessageKind::Confirmation,
                                                                 question, MessageButtons::YesNo) ==
                                            MessageAnswer::Yes;
                                 }};
    project::ProjectStore& store = context.project;
    return {*context.handOver,
            platform,
            context.data->project().cdsLookup(),
            tables,
            main,
            [&store] { return store.comfortTexts(); },
            [main] {
                // The help lambda does nothing when no main window was registered at the time this
                // context was built.
                if (main)
                    main->ShowHelp();
            }};
}

} // namespace

void addLookup(AppContext& context) {
    // Without a hand-over or project data no lookup is made, and the other two functions then
    // return early as well.
    if (!context.handOver || !context.data)
        return;
    auto* lookup = new members::TLookup(chooserContext(context));
    context.windows.add(WindowId::Lookup, lookup);

    // Mode 20: the member search, once its window is there.
    context.handOver->setTargetReceiver(
        members::kLookupModeMemberSearch, [&context](const members::PickedMember& picked) {
            // Checked when a member is picked, not at registration, so the search window may be
            // registered after this receiver is set.
            auto* main = context.windows.get<TMainForm>(WindowId::MainForm);
            if (!main || !main->members() || !context.windows.has(WindowId::SearchMember)) {
                context.platform.showMessage(MessageKind::Warning,
                                             QStringLiteral("Het zoekvenster is niet beschikbaar."),
                                             MessageButtons::Ok);
                return;
            }
            main->members()->searchMemberId(picked.memberId);
        });
}

void addChoosers(AppContext& context) {
    auto* lookup = context.windows.get<members::TLookup>(WindowId::Lookup);
    if (!lookup)
        return;
    // The data chooser must exist before the function chooser, which takes it and the lookup;
    // linkChoosers then ties all three together.
    auto* dataBox = new members::TDataBox(chooserContext(context));
    context.windows.add(WindowId::DataBox, dataBox);
    auto* autoProg = new members::TAutoProg(chooserContext(context), lookup, dataBox);
    context.windows.add(WindowId::AutoProg, autoProg);
    members::linkChoosers(*lookup, *dataBox, *autoProg);
}

void linkLookupToBusMonitor(AppContext& context) {
    auto* lookup = context.windows.get<members::TLookup>(WindowId::Lookup);
    auto* monitor = context.windows.get<bus::TBusMonitor>(WindowId::BusMonitor);
    if (!lookup || !monitor || !context.handOver)
        return;
    // A member picked in the bus monitor mode filters the monitor on that member's address and
    // group.
    context.handOver->setTargetReceiver(members::kLookupModeBusMonitor,
                                        [monitor](const members::PickedMember& picked) {
                                            monitor->filterOnMember(picked.address, picked.group);
                                        });
    // The monitor's own member search opens the lookup in that same mode, closing the loop with
    // the receiver above.
    monitor->setMemberLookup([lookup] { lookup->showMode(members::kLookupModeBusMonitor); });
}

} // namespace zvr::app
