/*
 * Turns panel buttons and module-window actions into telegram sequences for the shared sender,
 * clearing the bus monitor first unless a caller asks not to. Every button goes through send(),
 * which builds its sequence with project::memberCommandSequence. For Parameters, the members file
 * is saved first. For Initialiseer, the project's record of the module is dropped afterwards.
 * programmed() and forgetModule() keep that record in the project folder through
 * project::updateKnownImages, so both do nothing without a store that has a project folder.
 */
#include "modules/member_commander.h"

#include "bus/monitor_lines.h"
#include "bus/sender.h"
#include "bus/sequences.h"
#include "common/log.h"
#include "modules/module_state.h"
#include "project/known_images.h"
#include "project/project_store.h"

namespace zvr::modules {

using project::CurrentMember;
using project::PanelButton;

MemberCommander::MemberCommander(bus::Sender& sender, bus::MonitorLines* monitor,
                                 project::ProjectStore* store)
    : m_sender(sender), m_monitor(monitor), m_store(store) {}

// The clear comes before the telegrams are handed over; a null monitor only skips the clear, and
// the sequence still goes out.
void MemberCommander::sendSequence(const bus::Sequence& telegrams, bool clearMonitor) {
    if (clearMonitor && m_monitor)
        m_monitor->ClearBusMonitor();
    m_sender.send(telegrams);
}

// Returns false only for Parameters when a store exists and saving the members fails. Without a
// store, Parameters is sent unsaved, and every other button always sends and returns true.
bool MemberCommander::send(PanelButton button, const CurrentMember& member) {
    // The parameters sent are the ones the members file holds: when it cannot be written,
    // nothing is sent (the store has said why).
    if (button == PanelButton::Parameters && m_store && !m_store->SaveTheMembers())
        return false;
    sendSequence(project::memberCommandSequence(button, member));
    // Forgetting follows the hand-over to the sender and does not depend on any link being up, so
    // an Initialiseer always leaves the module unknown in the project's record.
    if (button == PanelButton::Initialiseer)
        forgetModule(member, QStringLiteral("Initialiseer"));
    return true;
}

// The wrappers drop send()'s result, so a caller of SendParameters cannot tell that nothing went
// out.
void MemberCommander::SendParameters(const CurrentMember& member) {
    send(PanelButton::Parameters, member);
}
void MemberCommander::SendSet(const CurrentMember& member) {
    send(PanelButton::Set, member);
}
void MemberCommander::SendReset(const CurrentMember& member) {
    send(PanelButton::Reset, member);
}
void MemberCommander::SendToggle(const CurrentMember& member) {
    send(PanelButton::Toggle, member);
}
void MemberCommander::SendStatus(const CurrentMember& member) {
    send(PanelButton::Status, member);
}
void MemberCommander::SendVersion(const CurrentMember& member) {
    send(PanelButton::Versie, member);
}
void MemberCommander::SendReboot(const CurrentMember& member) {
    send(PanelButton::Reboot, member);
}
void MemberCommander::SendInitialize(const CurrentMember& member) {
    send(PanelButton::Initialiseer, member);
}
void MemberCommander::SendTimer(const CurrentMember& member) {
    send(PanelButton::Timer, member);
}

// Bypasses send(): the sequence comes straight from the code, address and group, but the monitor
// is still cleared.
void MemberCommander::SendDS(const CurrentMember& member, int code) {
    sendSequence(bus::seq::dataSelect(code, member.address, member.group));
}

// %1 is the member's name, %2 its group and %3 its address, the numbers formatted with
// QString::number.
QString MemberCommander::emptyModuleQuestion(const CurrentMember& member) {
    return QStringLiteral(
               "Module leegmaken wist het volledige geheugen van \"%1\" (groep %2, adres %3): "
               "alle acties en instellingen van de module gaan verloren.\r"
               "Wil je deze module leegmaken?")
        .arg(member.name, QString::number(member.group), QString::number(member.address));
}

// Sends and forgets at once, asking nothing itself; the question must come from the caller.
void MemberCommander::ModuleLeegmaken(const CurrentMember& member) {
    sendSequence(bus::seq::emptyModule(member.address, member.group));
    forgetModule(member, QStringLiteral("Module leegmaken"));
}

// Learns only with a store, a project folder, a non-empty sent list and at least one link up.
// Otherwise nothing is recorded and the module stays as it was known.
void MemberCommander::programmed(const ModuleMember& member, const QList<SlotValue>& sent,
                                 const QString& action) {
    if (!m_store || m_store->ProjDir().isEmpty() || sent.isEmpty() || !m_sender.anyLinkUp())
        return;
    // The label joins action and member name with one space: action "A" and member "B" give "A B".
    const Status s = project::updateKnownImages(
        m_store->ProjDir(), QStringLiteral("%1 %2").arg(action, member.member.name),
        [&](project::KnownImages& known) {
            learnProgrammed(known, member, sent, QDateTime::currentDateTimeUtc());
        });
    // A failed update is only logged; the caller is not told.
    if (!s)
        qCWarning(lcProject).noquote() << "what the module holds was not kept:" << s.errorText();
}

// Unlike programmed(), forgetting does not require a link to be up or anything to have been sent.
void MemberCommander::forgetModule(const CurrentMember& member, const QString& action) {
    if (!m_store || m_store->ProjDir().isEmpty())
        return;
    const Status s = project::updateKnownImages(
        m_store->ProjDir(), QStringLiteral("%1 %2").arg(action, member.name),
        [&](project::KnownImages& known) { known.forget(member.memberId); });
    if (!s)
        qCWarning(lcProject).noquote() << "what the module holds was not kept:" << s.errorText();
}

// Only the members table changes; nothing goes out on the bus.
Status MemberCommander::ResetAllParams(data::Table& members) {
    return project::switchAllParametersOff(members);
}

} // namespace zvr::modules
