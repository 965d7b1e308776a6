#pragma once

#include "bus/telegram.h"
#include "common/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zvr::data {
class Table;
class VersionsFile;
} // namespace zvr::data

namespace zvr::members {

// A factory address button behind "Standaardadressen...": it puts group 0 and this address
// into the old-address fields. The first twelve are "Zelvaron Modules", the last three
// "Old Modules".
struct FactoryAddress {
    QString caption;
    int address = 0;
    bool oldModule = false;
};
const QList<FactoryAddress>& factoryAddresses();

// Members that are part of another module (audio zones, dimmer scenes, control addresses):
// a Version exactly "GWR", "GWM", "GWX", "GWK", "SDim" or "Control". They are neither
// re-addressed nor removed on their own.
bool isPartOfModule(const QString& version);
// Audio zones ("GWR", "GWM", "GWX", "GWK"): the change window disables their address fields.
bool isAudioZone(const QString& version);

// The versions offered in the change window for a member of a type that has revisions
// (BTQ, PXR, PHQ, GLO2P): the type's section of Versions.ini and the current one, which
// the member takes when it is saved. None for other types.
struct VersionChoice {
    QStringList versions;
    QString current;
};
std::optional<VersionChoice> versionChoice(const data::VersionsFile& versions,
                                           const QString& version);

// A number typed into a group or address field; the conversion error otherwise.
Result<int> parseAddressField(const QString& text);

// What "Wijzigingen opslaan en afsluiten" is given: the name and version fields, and the
// old and new place.
struct MemberChangeRequest {
    QString memberId; // the member changed
    QString name;
    QString version;
    int oldGroup = 0;
    int oldAddress = 0;
    int newGroup = 0;
    int newAddress = 0;

    bool moves() const { return oldGroup != newGroup || oldAddress != newAddress; }
};

// What saving the change does.
enum class MemberChangeKind {
    Unchanged, // same place: name and version are stored, nothing is sent
    Moved,     // the member takes the new place and the module is told
    Protected, // a member that is part of a module asked to move: nothing changes
};

struct MemberChangePlan {
    MemberChangeKind kind = MemberChangeKind::Unchanged;
    bus::Sequence telegrams; // Moved: the re-addressing telegrams
};

// The telegrams that move a module: (old address, 0xF0 + old group), (new address, 0xB0 +
// new group), (1, 0): the module stores its new address in its slot 1.
bus::Sequence readdressSequence(int oldAddress, int oldGroup, int newAddress, int newGroup);

// Checks a change against the members table before anything is stored or sent: a group
// outside 0..15, an address outside 0..255 (old or new), a new place that another member
// holds, or an unknown member are refused with a Dutch message.
Result<MemberChangePlan> planMemberChange(const data::Table& members,
                                          const MemberChangeRequest& request);

// Stores a planned change on the member's row (name, version and, when it moves, group and
// address) and posts it; the caller sends plan.telegrams. A refused post is cancelled and
// returned.
Status applyMemberChange(data::Table& members, const MemberChangeRequest& request,
                         const MemberChangePlan& plan);

// The messages of the change window.
extern const QString kModulePartMoveWarning;

} // namespace zvr::members
