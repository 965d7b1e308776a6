#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "modules/action_program.h"
#include "project/member_commands.h"
#include "project/member_panel_rules.h"

#include <QString>

namespace zvr::bus {
class MonitorLines;
class Sender;
} // namespace zvr::bus

namespace zvr::data {
class Table;
}

namespace zvr::project {
class ProjectStore;
}

namespace zvr::modules {

// The member commands that the members window and every module window send: parameters,
// set, reset, toggle, status, timer, dimmer, version, reboot, initialise, a data-select
// request, emptying the module, and "Reset alle parameters". Each clears the bus monitor
// first, as a command started from a window does; windows add only their own side effects
// (enabling, rebuilding their panels).
class MemberCommander {
public:
    // monitor and store may be null (zvrctl, tests): no monitor is cleared, no file saved.
    MemberCommander(bus::Sender& sender, bus::MonitorLines* monitor, project::ProjectStore* store);

    // The panel buttons. `SendParameters` saves the members table first (so the file holds
    // what was sent), then programs the sixteen flags into the member's parameter slot.
    // False when nothing was sent (the members file could not be written for Parameters).
    bool send(project::PanelButton button, const project::CurrentMember& member);
    void SendParameters(const project::CurrentMember& member);
    void SendSet(const project::CurrentMember& member);
    void SendReset(const project::CurrentMember& member);
    void SendToggle(const project::CurrentMember& member);
    void SendStatus(const project::CurrentMember& member);
    void SendVersion(const project::CurrentMember& member);
    void SendReboot(const project::CurrentMember& member);
    void SendInitialize(const project::CurrentMember& member);
    void SendTimer(const project::CurrentMember& member);
    // `SendDS`: (code, 0xE0), (Address, 0xD0 + Group).
    void SendDS(const project::CurrentMember& member, int code);

    // `ModuleLeegmaken`: every slot of the module cleared, slot 1 its own address. Windows
    // ask emptyModuleQuestion() first (Yes/No).
    static QString emptyModuleQuestion(const project::CurrentMember& member);
    void ModuleLeegmaken(const project::CurrentMember& member);

    // "Reset alle parameters": Param1 .. Param16 of the current member false, posted;
    // nothing is sent.
    static Status ResetAllParams(data::Table& members);

    // Sends a window's own sequence the same way (bus monitor cleared first unless asked not
    // to).
    void sendSequence(const bus::Sequence& telegrams, bool clearMonitor = true);

    // What the project knows the module holds (project/known_images.h). A window's program
    // teaches the slots it sent, when a link was up to take them; "Initialiseer" and emptying
    // the module make the whole module unknown. Nothing is kept without a store.
    void programmed(const ModuleMember& member, const QList<SlotValue>& sent,
                    const QString& action);
    void forgetModule(const project::CurrentMember& member, const QString& action);

private:
    bus::Sender& m_sender;
    bus::MonitorLines* m_monitor;
    project::ProjectStore* m_store;
};

} // namespace zvr::modules
