#pragma once

#include "common/result.h"
#include "members/default_rows.h"
#include "members/table_files.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace zvr::data {
class Table;
}
namespace zvr::project {
class ProjectStore;
class ProjectTableSet;
} // namespace zvr::project

namespace zvr::members {

// The messages of member creation, as the user sees them ("\r" is a line break).
namespace creation_messages {
inline const QString kBlocked = QStringLiteral(
    "Dit is een geblokkeerd adres. Je kan dit niet gebruiken!Maak een nieuwe selectie. Het "
    "aanmaken wordt afgebroken.");
inline const QString kNoName =
    QStringLiteral("Er is geen naam ingevoerd voor de Member!Geef een omschrijving voor de "
                   "Member. Het aanmaken wordt afgebroken.");
inline const QString kMemberExists = QStringLiteral(
    "Deze member bestaat reeds!\rProbeer een andere combinatie van groep, adres of omschrijving.");
inline const QString kPlaceTaken =
    QStringLiteral("Deze combinatie van groep en adres bestaat reeds!\rWijzig deze "
                   "combinatie.Tip: je kan de knop 'Zoek vrij adres' gebruiken.");
inline const QString kSecondExists =
    QStringLiteral("De combinatie van de tweede member bestaat al!\rKies een andere combinatie "
                   "van groep, adres of omschrijving.");
} // namespace creation_messages

// One entry of the creation lists: a module type with its member type number, its default
// picture and the extra fields the window shows for it.
struct MemberTypeInfo {
    QString code;       // "KXW"; "Roll" for the roll-shutter pair
    int memberType = 0; // edMembertype
    QString picture;    // edPicture
    bool deprecated = false;
    bool secondMember = false; // the group "2e module = omgekeerde richting" is shown
    bool inputCount = false;   // the input count radios are shown
    bool hideEight = false;    // the radio "8" is hidden
    bool pair = false;         // two members are created
};

// Every type of both lists, current first, in the order of the member type table.
const QList<MemberTypeInfo>& memberTypeTable();
// The type whose list name is the longest leading part of `entry`; a current entry
// beginning with "Roll" is the roll-shutter pair. listName gives the name under which a
// code is listed (Versions.ini section MemberVersions; the code itself by default).
std::optional<MemberTypeInfo>
memberTypeForEntry(const QString& entry, bool deprecated,
                   const std::function<QString(const QString&)>& listName = {});
// The type of a member version ("KXW_3", "BT6W6R_1"): its code is the longest type code the
// version begins with. With `pair`, a relay version gives the roll-shutter pair.
std::optional<MemberTypeInfo> memberTypeForVersion(const QString& version, bool pair);

// What the installer entered: the texts of the fields as they are typed.
struct NewMemberRequest {
    QString entry; // the chosen list entry ("KXW", "Rolluik", "kb_" ...)
    MemberTypeInfo type;
    QString name;
    QString group;
    QString address;
    QString version;
    QString additionalInfo;
    QString powerInfo;
    QString picture;
    int memberType = 0;
    int pins = 0; // input count radio: 2, 4, 6 (8), or 0 when none is chosen
    // The second member of a pair.
    QString secondName;
    QString secondGroup;
    QString secondAddress;
    QString secondVersion;
};

// The members a creation made, the new member first.
struct CreatedMembers {
    QStringList memberIds;
    QStringList names;
};

// "First found unused Member in group "G" has address "n"."
QString freeAddressMessage(int group, int address);
// The first address from 1 to 255 of the group that no member holds; none when all are
// taken. Address 0 is never proposed.
std::optional<int> findFreeAddress(const data::Table& members, int group);
// "Maak teksten": (name, second name) of a roll-shutter pair; upFirst is the radio
// "1=op   2=neer".
std::pair<QString, QString> rollShutterNames(const QString& name, bool upFirst);
// The MemberID of a new member: G × 1000 + A, the minutes, seconds and milliseconds of the
// time, the first two characters of the name and of the version.
QString composeMemberId(int group, int address, const QTime& time, const QString& name,
                        const QString& version);
// The second member of a pair: the decimal of G × 1000 + A + minutes + seconds +
// milliseconds of the time, then the first two characters of the (first) name and of the
// version.
QString composePairMemberId(int group, int address, const QTime& time, const QString& name,
                            const QString& version);
// A companion member (dimmer scene, audio zone): the decimal of G × 1000 + A + k, then the
// first six characters of the entered name and of the entered version.
QString composeCompanionMemberId(int group, int address, int k, const QString& name,
                                 const QString& version);
// The name of a dimmer scene member on address 219 to 229 of its group.
QString dimmerSceneName(int address);

// Creates the member of `request` with everything that belongs to it: its type's member
// fields, its default action rows (each action table written to its file), the second
// member of a pair, audio zones and dimmer scene members. Every check runs before anything
// is appended: a refusal leaves the tables and files as they were and returns the message
// to show. `now` is read once for the MemberIDs. The members filter is switched off
// afterwards (also after a refusal on a taken group/address) and the new member is made
// current.
Result<CreatedMembers> createMember(project::ProjectTableSet& tables, TableFiles& files,
                                    const NewMemberRequest& request, const QDateTime& now);

} // namespace zvr::members
