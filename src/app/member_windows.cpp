/*
 * Creates the change, remove and search member windows, registers each under its WindowId, and,
 * when the members window exists, installs a handler on it that prefills or drives the new window.
 * All three share one dialog context that carries the platform, project data, table files, bus
 * sender and callbacks. The callbacks look up the registry, monitor and project store only when
 * they are called. Each add function creates nothing when the context has no data; without a main
 * form or members window the window is still registered but gets no handler.
 */
#include "app/member_windows.h"

#include <algorithm>

#include "app/main_form.h"
#include "app/members_window.h"
#include "app/window_registry.h"
#include "bus/connection.h"
#include "bus/monitor_lines.h"
#include "data/module_catalogue.h"
#include "members/lookup_modes.h"
#include "members/ui/change_member_window.h"
#include "members/ui/lookup_window.h"
#include "members/ui/remove_member_window.h"
#include "members/ui/search_member_window.h"
#include "modules/ui/module_window.h"
#include "project/member_commands.h"
#include "project/member_dispatch.h"
#include "project/project_data.h"
#include "project/project_store.h"

namespace zvr::app {

namespace {

// The module windows a search closes before it counts and before it shows another list.
constexpr WindowId kSearchedWindows[] = {WindowId::KXW,      WindowId::BTQ,    WindowId::Glo2P,
                                         WindowId::PXR,      WindowId::VDT,    WindowId::PHQ,
                                         WindowId::AYR,      WindowId::AGD,    WindowId::InOld,
                                         WindowId::OldLogic, WindowId::GPNKnop};

// Opens the window that holds a found row through the members window's double-click table:
// the members table moves to the row's owner and its window is shown on it. False when the
// owner's type has no window yet.
bool openOwnerWindow(AppContext& context, const members::SearchJump& jump) {
    // Fails early when the main form is not registered or has no members window, since the jump
    // needs the members table.
    auto* main = context.windows.get<TMainForm>(WindowId::MainForm);
    if (!main || !main->members())
        return false;
    data::Table& members = main->members()->members();
    // A row hidden by the active filter cannot be located, so the filter is stopped and the search
    // retried once; a second miss means the member is absent.
    if (!members.locate(QStringLiteral("MemberID"), jump.memberId)) {
        main->members()->StopFilter();
        if (!members.locate(QStringLiteral("MemberID"), jump.memberId))
            return false;
    }
    // The row's Version selects the candidate windows; when none of them is registered yet,
    // nothing is opened and false is returned.
    const QString version = members.value(QStringLiteral("Version")).toString();
    const auto windows = project::memberWindowsFor(version);
    if (std::none_of(windows.begin(), windows.end(),
                     [&](WindowId id) { return context.windows.window(id) != nullptr; }))
        return false;
    // The earlier locate made the found row current, so this opens the owner's window on that row.
    main->members()->openMemberWindow();
    return true;
}

// After a removal the windows of the types whose rows it may have taken start afresh at
// their next show.
void restartModuleWindows(AppContext& context) {
    // Only catalogue rows flagged removalRestartsWindow and naming a window are considered; a
    // window that is not registered, or not a module window, yields null and is skipped.
    for (const data::ModuleTypeRow& row : data::moduleCatalogue()) {
        if (!row.removalRestartsWindow || !row.window)
            continue;
        if (auto* window = context.windows.get<modules::TModuleWindow>(*row.window))
            window->resetFirst();
    }
}

// The main form is looked up once, when the context is built; the lambdas capture the context by
// reference, so it must outlive these windows.
members::MemberDialogContext dialogContext(AppContext& context) {
    auto* main = context.windows.get<TMainForm>(WindowId::MainForm);
    return {context.platform,
            context.data->project(),
            std::make_shared<members::StoreTableFiles>(context.project),
            &context.bus.sender(),
            context.appDir,
            [main, &context] {
                // Without a main form the manual folder falls back to Manual/ under the
                // application folder.
                return main ? main->ManualDir()
                            : joinPath(context.appDir, QStringLiteral("Manual/"));
            },
            [&context] {
                // The bus monitor is optional, so clearing it is skipped when it is absent.
                if (context.monitor)
                    context.monitor->ClearBusMonitor();
            },
            [&context] { context.project.SaveTheMembers(); },
            [&context] {
                // Shows the lookup window in member-search mode, but only when that window is
                // registered.
                if (auto* lookup = context.windows.get<members::TLookup>(WindowId::Lookup))
                    lookup->showMode(members::kLookupModeMemberSearch);
            },
            [&context] {
                // Closes only those listed module windows that are both registered and visible;
                // hidden ones are left alone.
                for (WindowId id : kSearchedWindows) {
                    if (QWidget* w = context.windows.window(id); w && w->isVisible())
                        w->close();
                }
            },
            [&context](const members::SearchJump& jump) { return openOwnerWindow(context, jump); },
            [&context] { return context.windows.window(WindowId::BusMonitor); },
            [&context] { restartModuleWindows(context); }};
}

// Null when the main form is missing or has no members window, which makes the add functions skip
// their handler hookup.
MembersWindow* membersWindow(AppContext& context) {
    auto* main = context.windows.get<TMainForm>(WindowId::MainForm);
    return main ? main->members() : nullptr;
}

} // namespace

void addChangeMember(AppContext& context) {
    if (!context.data)
        return;
    auto* window = new members::TChangeMember(dialogContext(context));
    context.windows.add(WindowId::ChangeMember, window);
    if (MembersWindow* members = membersWindow(context)) {
        // The passed fields are ignored; the current member is read again from the members table,
        // and when there is none the window is not prefilled.
        members->setMemberChangeHandler([window, members](const project::MemberChangeFields&) {
            if (const auto m = project::currentMember(members->members()))
                window->prefill(m->memberId, m->name, m->version, m->group, m->address);
        });
    }
}

void addRemoveMember(AppContext& context) {
    if (!context.data)
        return;
    auto* window = new members::TRemoveMember(dialogContext(context));
    context.windows.add(WindowId::RemoveMember, window);
    if (MembersWindow* members = membersWindow(context)) {
        // Unlike the change handler, this one prefills from the fields it is given, in the order
        // memberId, version, address, group, name.
        members->setMemberRemovalHandler([window](const project::MemberRemovalFields& m) {
            window->prefill(m.memberId, m.version, m.address, m.group, m.name);
        });
    }
}

void addSearchMember(AppContext& context) {
    if (!context.data)
        return;
    auto* window = new members::TSearchMember(dialogContext(context));
    context.windows.add(WindowId::SearchMember, window);
    if (MembersWindow* members = membersWindow(context)) {
        // The member id is set in every case, so a later showing of the window searches for it.
        members->setMemberSearchHandler([window](const QString& memberId) {
            window->setMemberId(memberId);
            // A showing searches; a window already shown searches here.
            if (window->isVisible())
                window->Search();
        });
    }
}

} // namespace zvr::app
