/*
 * Tests member creation from request to stored files. `Creation::create` passes the project data,
 * the store's table files, a request and the fixed time `kAt1041` to `createMember`, so every
 * expected MemberID is deterministic. Successful creations are checked by reading Members.xml and
 * the per-type action tables back from disk. Refusals are checked by comparing file bytes before
 * and after the attempt. Type lookup, free-address search and roll-shutter naming are tested as
 * plain functions.
 */
#include "members/member_creation.h"
#include "creation_fixture.h"

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::members;
using zvr::test::fileColumn;
using zvr::test::fileRow;
using zvr::test::fileValue;

namespace {

// The creation time used whenever a test does not pass its own. Its minute, second and millisecond
// (41, 7, 250) appear in the expected MemberIDs; the hour does not.
const QDateTime kAt1041 = QDateTime(QDate(2026, 3, 14), QTime(10, 41, 7, 250));

// Builds a request for a non-deprecated entry. The entry must name a known type, because the
// lookup result is dereferenced without a check. MemberType and Picture are copied from that type.
// The name is read as UTF-8 and the other fields as Latin-1.
NewMemberRequest request(const char* entry, const char* name, const char* group,
                         const char* address, const char* version) {
    NewMemberRequest r;
    r.entry = QString::fromLatin1(entry);
    r.type = *memberTypeForEntry(r.entry, false);
    r.name = QString::fromUtf8(name);
    r.group = QString::fromLatin1(group);
    r.address = QString::fromLatin1(address);
    r.version = QString::fromLatin1(version);
    r.memberType = r.type.memberType;
    r.picture = r.type.picture;
    return r;
}

// A two-member roll-shutter request whose first member always sits at the given place. The second
// member's place is separate, so refusal cases can put it on the first member's place, on a taken
// place, or out of range.
NewMemberRequest rollShutter(const char* group, const char* address, const char* secondGroup,
                             const char* secondAddress) {
    NewMemberRequest r = request("Rolluik", "Rolluik keuken", group, address, "KXW_3");
    r.secondName = QStringLiteral("Rolluik keuken Neer");
    r.secondGroup = QString::fromLatin1(secondGroup);
    r.secondAddress = QString::fromLatin1(secondAddress);
    r.secondVersion = QStringLiteral("KXW_3");
    return r;
}

// `files` is declared in the derived struct, so it is built after the base's `store` it wraps.
// `create` defaults the time to `kAt1041`.
struct Creation : test::MembersProject {
    StoreTableFiles files{store};

    Result<CreatedMembers> create(const NewMemberRequest& r, const QDateTime& at = kAt1041) {
        return createMember(data, files, r, at);
    }
};

} // namespace

// The first case traces as 1 × 1000 + 17 = "1017", then "41", "7", "250", then the first two
// characters of name and version: "Ke" and "KX". In the second case, 0 × 1000 + 5 = "5", then "0",
// "0", "3". A one-letter name or version contributes one character.
TEST(MemberCreation, MemberIdIsComposedFromOneTimeSnapshot) {
    EXPECT_EQ(composeMemberId(1, 17, QTime(10, 41, 7, 250), QStringLiteral("Keuken"),
                              QStringLiteral("KXW_3")),
              QStringLiteral("1017417250KeKX"));
    EXPECT_EQ(composeMemberId(0, 5, QTime(9, 0, 0, 3), QStringLiteral("K"), QStringLiteral("B")),
              QStringLiteral("5003KB"));
}

// The KXW entry yields MemberType 1 and picture KXW.BMP. Its 126 default rows in KXW.xml all
// belong to the new MemberID.
TEST(MemberCreation, ARelayMemberIsWrittenWithItsFieldsAndDefaultRows) {
    Creation p;
    const auto created = p.create(request("KXW", "Keuken", "1", "17", "KXW_3"));
    ASSERT_TRUE(created.ok()) << created.errorText().toStdString();
    EXPECT_EQ(created->memberIds, QStringList{QStringLiteral("1017417250KeKX")});

    const datapacket::Packet members = p.readBack(QStringLiteral("Members.xml"));
    ASSERT_EQ(members.rows.size(), 1);
    const QList<QVariant> row = members.rows.first();
    EXPECT_EQ(fileValue(members, row, "MemberID"), QStringLiteral("1017417250KeKX"));
    EXPECT_EQ(fileValue(members, row, "Name"), QStringLiteral("Keuken"));
    EXPECT_EQ(fileValue(members, row, "Group"), 1);
    EXPECT_EQ(fileValue(members, row, "Address"), 17);
    EXPECT_EQ(fileValue(members, row, "Version"), QStringLiteral("KXW_3"));
    EXPECT_EQ(fileValue(members, row, "MemberType"), 1);
    EXPECT_EQ(fileValue(members, row, "Picture"), QStringLiteral("KXW.BMP"));
    EXPECT_EQ(fileValue(members, row, "ModInfo1"), 3);
    EXPECT_EQ(fileValue(members, row, "Param1"), false);
    EXPECT_EQ(fileValue(members, row, "On_Off"), false);

    const datapacket::Packet kxw = p.readBack(QStringLiteral("KXW.xml"));
    EXPECT_EQ(kxw.rows.size(), 126);
    const QList<QVariant> slot2 = fileRow(kxw, "ActionNr", 2);
    EXPECT_EQ(fileValue(kxw, slot2, "ActionID"), QStringLiteral("RELTIM60"));
    EXPECT_EQ(fileValue(kxw, slot2, "MemberID"), QStringLiteral("1017417250KeKX"));
    // After creating, the members view is unfiltered and positioned on the new member.
    EXPECT_FALSE(p.members().isFiltered());
    EXPECT_EQ(p.members().value(QStringLiteral("MemberID")), QStringLiteral("1017417250KeKX"));
}

// Every refusal leaves the members and the table files exactly as they were.
TEST(MemberCreation, RefusalsShowTheirMessageAndChangeNothing) {
    // The range refusal text. The second-member case expects it with "Tweede member: " in front.
    const QString range = QStringLiteral(
        "De groep moet tussen 0 en 15 liggen en het adres tussen 0 en 255!Maak een nieuwe "
        "selectie. Het aanmaken wordt afgebroken.");
    const struct {
        const char* what;
        NewMemberRequest request;
        QString message; // empty: only that it is refused
        // True only for the place-taken refusals. These leave the members view unfiltered, while
        // every other refusal keeps the "Group = 3" filter.
        bool filterOffAfter;
    } cases[] = {
        {"blocked", request("KXW", "Hal", "10", "253", "KXW_3"), creation_messages::kBlocked,
         false},
        {"blocked with leading zero", request("KXW", "Hal", "010", "253", "KXW_3"),
         creation_messages::kBlocked, false},
        {"no name", request("KXW", "", "1", "2", "KXW_3"), creation_messages::kNoName, false},
        {"group 16", request("KXW", "Hal", "16", "2", "KXW_3"), range, false},
        {"address 256", request("KXW", "Hal", "1", "256", "KXW_3"), range, false},
        {"group -1", request("KXW", "Hal", "-1", "2", "KXW_3"), range, false},
        {"group not a number", request("KXW", "Hal", "x", "2", "KXW_3"), {}, false},
        {"place taken", request("KXW", "Hal", "3", "7", "KXW_3"), creation_messages::kPlaceTaken,
         true},
        {"MemberID taken", request("KXW", "Keuken", "1", "17", "KXW_3"),
         creation_messages::kMemberExists, false},
        {"second at the first's place", rollShutter("4", "10", "4", "10"),
         creation_messages::kPlaceTaken, true},
        {"second at a taken place", rollShutter("4", "10", "3", "7"),
         creation_messages::kPlaceTaken, true},
        {"second out of range", rollShutter("4", "10", "4", "300"),
         QStringLiteral("Tweede member: ") + range, false},
        {"gateway zones above 255", request("GWM", "Hal", "0", "240", "GWM_1"),
         QStringLiteral("\"Hal Zone 17\" zou op groep 0, adres 256 komen: dat ligt buiten groep "
                        "0-15, adres 0-255.\rHet aanmaken wordt afgebroken."),
         false},
        {"zone on a taken place", request("GWM", "Hal", "3", "1", "GWM_1"),
         QStringLiteral("\"Hal Zone 7\" zou op groep 3, adres 7 komen, maar daar staat al "
                        "\"Garage\".\rHet aanmaken wordt afgebroken."),
         false},
        {"scene on a taken place", request("GLO2P", "Dimmer", "5", "3", "GLO2P_2"),
         QStringLiteral("\"Sfeer5 Dim\" zou op groep 5, adres 225 komen, maar daar staat al "
                        "\"Lamp\".\rHet aanmaken wordt afgebroken."),
         false},
    };
    // Three existing members: the only group-3 member, at 3/7; a member holding the ID that Keuken
    // at 1/17 would get; and one at 5/225, where a group-5 dimmer's Sfeer5 Dim scene would land.
    Creation p;
    p.addMember(QStringLiteral("3007Ga"), 3, 7, QStringLiteral("KXW_3"), QStringLiteral("Garage"));
    p.addMember(QStringLiteral("1017417250KeKX"), 2, 2, QStringLiteral("KXW_3"));
    p.addMember(QStringLiteral("5225La"), 5, 225, QStringLiteral("KXW_3"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The filter is reapplied on every pass, because a place-taken refusal clears it.
        ASSERT_TRUE(p.members().applyFilter(QStringLiteral("Group = 3")).ok());
        // These byte snapshots are compared after the attempt, so even a rewrite with equal
        // content would fail the test.
        const QByteArray membersFile = test::readFileBytes(p.file(QStringLiteral("Members.xml")));
        const QByteArray kxwFile = test::readFileBytes(p.file(QStringLiteral("KXW.xml")));

        const auto created = p.create(c.request);
        ASSERT_FALSE(created.ok());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(created.errorText(), c.message);
        }
        EXPECT_EQ(p.members().totalRowCount(), 3);
        EXPECT_EQ(test::readFileBytes(p.file(QStringLiteral("Members.xml"))), membersFile);
        EXPECT_EQ(test::readFileBytes(p.file(QStringLiteral("KXW.xml"))), kxwFile);
        EXPECT_EQ(p.members().isFiltered(), !c.filterOffAfter);
    }
}

TEST(MemberCreation, Group10Address252IsAccepted) {
    Creation p;
    EXPECT_TRUE(p.create(request("KXW", "Hal", "10", "252", "KXW_3")).ok());
}

TEST(MemberCreation, ARollShutterPairPointsAtEachOtherWithDefaultRowsForBoth) {
    Creation p;
    const auto created = p.create(rollShutter("4", "10", "4", "11"));
    ASSERT_TRUE(created.ok()) << created.errorText().toStdString();
    // The second MemberID: 4 × 1000 + 10 + 41 + 7 + 250, the name's and version's two.
    const QString first = QStringLiteral("4010417250RoKX");
    const QString second = QStringLiteral("4308RoKX");
    EXPECT_EQ(created->memberIds, (QStringList{first, second}));

    const datapacket::Packet members = p.readBack(QStringLiteral("Members.xml"));
    ASSERT_EQ(members.rows.size(), 2);
    const QList<QVariant> up = fileRow(members, "MemberID", first);
    const QList<QVariant> down = fileRow(members, "MemberID", second);
    EXPECT_EQ(fileValue(members, up, "ScreenID"), second);
    EXPECT_EQ(fileValue(members, down, "ScreenID"), first);
    for (const auto& row : {up, down}) {
        EXPECT_EQ(fileValue(members, row, "Param4"), true);
        EXPECT_EQ(fileValue(members, row, "ModInfo1"), 3);
        EXPECT_EQ(fileValue(members, row, "MemberType"), 20);
        EXPECT_EQ(fileValue(members, row, "Picture"), QStringLiteral("KXW.BMP"));
    }
    EXPECT_EQ(fileValue(members, down, "Name"), QStringLiteral("Rolluik keuken Neer"));
    EXPECT_EQ(fileValue(members, down, "Address"), 11);

    const datapacket::Packet kxw = p.readBack(QStringLiteral("KXW.xml"));
    const QList<QVariant> owners = fileColumn(kxw, "MemberID");
    EXPECT_EQ(owners.count(first), 126);
    EXPECT_EQ(owners.count(second), 126);
}

// The two buttons of the pair get swapped ModInfo3 and ModInfo4 (1/0 and 0/1). Only the second
// member's Param4 is checked, and it is false. BTQ.xml gets 34 rows per member, 68 in all.
TEST(MemberCreation, ASixButtonPairGetsItsFieldsAndInputRowsForBoth) {
    Creation p;
    NewMemberRequest r = request("BT6W6R", "Gang", "2", "20", "BT6W6R_1");
    r.secondName = QStringLiteral("Gang 2");
    r.secondGroup = QStringLiteral("2");
    r.secondAddress = QStringLiteral("21");
    r.secondVersion = QStringLiteral("BT6W6R_1");
    const auto created = p.create(r);
    ASSERT_TRUE(created.ok()) << created.errorText().toStdString();
    const datapacket::Packet members = p.readBack(QStringLiteral("Members.xml"));
    const QList<QVariant> first = fileRow(members, "MemberID", created->memberIds[0]);
    const QList<QVariant> second = fileRow(members, "MemberID", created->memberIds[1]);
    const struct {
        const char* column;
        int first, second;
    } fields[] = {{"ModInfo1", 3, 3}, {"ModInfo2", 3, 3}, {"ModInfo3", 1, 0},
                  {"ModInfo4", 0, 1}, {"Pins", 6, 6},     {"MemberType", 21, 21}};
    for (const auto& f : fields) {
        EXPECT_EQ(fileValue(members, first, f.column), f.first) << f.column;
        EXPECT_EQ(fileValue(members, second, f.column), f.second) << f.column;
    }
    EXPECT_EQ(fileValue(members, second, "Param4"), false);
    EXPECT_EQ(p.readBack(QStringLiteral("BTQ.xml")).rows.size(), 2 * 34);
}

TEST(MemberCreation, AnInputModuleTakesItsInputCount) {
    const struct {
        int pins;
        int stored;
    } cases[] = {{0, 2}, {4, 4}, {6, 6}};
    for (const auto& c : cases) {
        Creation p;
        NewMemberRequest r = request("BTQ", "Inkom", "1", "3", "BTQ_23");
        r.pins = c.pins;
        ASSERT_TRUE(p.create(r).ok());
        const datapacket::Packet members = p.readBack(QStringLiteral("Members.xml"));
        const QList<QVariant> row = members.rows.first();
        EXPECT_EQ(fileValue(members, row, "Pins"), c.stored) << c.pins;
        EXPECT_EQ(fileValue(members, row, "ModInfo1"), 3);
        EXPECT_EQ(fileValue(members, row, "ModInfo2"), 3);
        EXPECT_EQ(fileValue(members, row, "MemberType"), 3);
    }
}

// One gateway request creates the main member plus 19 zone members, 20 IDs in total. Zone q (from
// 0) is named "Hal Zone q+2" and placed at address 41 + q in the main member's group. Its ModInfo5
// is 5 + 2q and its ModInfo6 is q + 1. Its MemberID is 40 + ModInfo5 followed by the full name and
// version. For q = 0 that is "45HalGWM_1"; for q = 18 it is "81HalGWM_1".
TEST(MemberCreation, ANuvoGatewayGetsNineteenZones) {
    Creation p;
    const auto created = p.create(request("GWM", "Hal", "0", "40", "GWM_1"));
    ASSERT_TRUE(created.ok()) << created.errorText().toStdString();
    ASSERT_EQ(created->memberIds.size(), 20);

    const datapacket::Packet members = p.readBack(QStringLiteral("Members.xml"));
    ASSERT_EQ(members.rows.size(), 20);
    const QList<QVariant> main = fileRow(members, "Address", 40);
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(fileValue(members, main, qPrintable(QStringLiteral("ModInfo%1").arg(n))),
                  QList<int>({1, 2, 3, 4, 3, 0})[n - 1]);
    }
    for (int q = 0; q < 19; ++q) {
        SCOPED_TRACE(q);
        const QList<QVariant> zone = fileRow(members, "Address", 41 + q);
        ASSERT_FALSE(zone.isEmpty());
        EXPECT_EQ(fileValue(members, zone, "Name"), QStringLiteral("Hal Zone %1").arg(q + 2));
        EXPECT_EQ(fileValue(members, zone, "Group"), 0);
        EXPECT_EQ(fileValue(members, zone, "Version"), QStringLiteral("GWM"));
        EXPECT_EQ(fileValue(members, zone, "MemberType"), 16);
        EXPECT_EQ(fileValue(members, zone, "ModInfo5"), 5 + 2 * q);
        EXPECT_EQ(fileValue(members, zone, "ModInfo6"), q + 1);
        EXPECT_EQ(fileValue(members, zone, "MemberID"),
                  QStringLiteral("%1HalGWM_1").arg(40 + 5 + 2 * q));
    }
}

// The first GLO2P dimmer in group 6 also creates 11 scene members at addresses 219–229. A second
// dimmer in the same group creates only itself, so the table holds 2 + 11 rows.
TEST(MemberCreation, DimmerScenesAreMadeOncePerGroup) {
    Creation p;
    ASSERT_TRUE(p.create(request("GLO2P", "Eetkamer", "6", "1", "GLO2P_2")).ok());
    const auto second = p.create(request("GLO2P", "Salon", "6", "2", "GLO2P_2"));
    ASSERT_TRUE(second.ok()) << second.errorText().toStdString();
    EXPECT_EQ(second->memberIds.size(), 1);

    const datapacket::Packet members = p.readBack(QStringLiteral("Members.xml"));
    ASSERT_EQ(members.rows.size(), 2 + 11);
    const QStringList names = {"GroepsReset", "Stop Dim",   "Sfeer1 Dim",      "Sfeer2 Dim",
                               "Sfeer3 Dim",  "Sfeer4 Dim", "Sfeer5 Dim",      "Sfeer6 Dim",
                               "Sfeer7 Dim",  "Sfeer8 Dim", "Record Sfeer Dim"};
    for (int address = 219; address <= 229; ++address) {
        const QList<QVariant> scene = fileRow(members, "Address", address);
        EXPECT_EQ(fileValue(members, scene, "Name"), names[address - 219]);
        EXPECT_EQ(fileValue(members, scene, "Version"), QStringLiteral("SDim"));
        EXPECT_EQ(fileValue(members, scene, "MemberType"), 19);
    }
    // 78 rows matches 39 for each of the two dimmers.
    EXPECT_EQ(p.readBack(QStringLiteral("Glo2P.xml")).rows.size(), 2 * 39);
    const QList<QVariant> dimmer = fileRow(members, "Address", 1);
    EXPECT_EQ(fileValue(members, dimmer, "ModInfo1"), 20);
    EXPECT_EQ(fileValue(members, dimmer, "ModInfo2"), 7);
    EXPECT_EQ(fileValue(members, dimmer, "ModInfo3"), 5);
}

// The request is first built for KXW, then its entry, type and MemberType are replaced by the
// deprecated "fdr_" type. It yields the dimmer plus 30 reserved members; `names` is indexed from
// the dimmer at 0.
TEST(MemberCreation, ALegacyDimmerGetsThirtyReservedAddresses) {
    Creation p;
    NewMemberRequest r = request("KXW", "Oud", "2", "100", "fdr_1");
    r.entry = QStringLiteral("fdr_");
    r.type = *memberTypeForEntry(r.entry, true);
    r.memberType = r.type.memberType;
    const auto created = p.create(r);
    ASSERT_TRUE(created.ok()) << created.errorText().toStdString();
    EXPECT_EQ(created->memberIds.size(), 31);
    EXPECT_EQ(created->names[1], QStringLiteral("Record"));
    EXPECT_EQ(created->names[2], QStringLiteral("Alles uit"));
    EXPECT_EQ(created->names[10], QStringLiteral("Sfeer8 Dim"));
    EXPECT_EQ(created->names[13], QStringLiteral("Kanaal 1"));
    EXPECT_EQ(created->names[21], QStringLiteral("Stop Dim"));
    EXPECT_EQ(created->names[30], QStringLiteral("Gereserveerd"));
}

// The deprecated entries are looked up with the flag set. An unknown entry gives an empty
// optional.
TEST(MemberCreation, EveryTypeHasItsNumberAndPicture) {
    const struct {
        const char* entry;
        bool deprecated;
        int memberType;
        const char* picture;
    } cases[] = {
        {"KXW", false, 1, "KXW.BMP"},     {"Rolluiken", false, 20, "KXW.BMP"},
        {"BT6W6R", false, 21, "BTQ.BMP"}, {"BTQ6W6R", false, 3, "BTQ.BMP"},
        {"GLO2P", false, 2, "GLO2P.BMP"}, {"GWK24", false, 23, "GWK24.BMP"},
        {"CQW", false, 18, "CQW.BMP"},    {"VirtX", false, 4, "VIRTX.BMP"},
        {"kb_", true, 222, "BMP"},        {"gp_", true, 232, "BMP"},
    };
    for (const auto& c : cases) {
        const auto type = memberTypeForEntry(QString::fromLatin1(c.entry), c.deprecated);
        ASSERT_TRUE(type.has_value()) << c.entry;
        EXPECT_EQ(type->memberType, c.memberType) << c.entry;
        EXPECT_EQ(type->picture, QString::fromLatin1(c.picture)) << c.entry;
    }
    EXPECT_FALSE(memberTypeForEntry(QStringLiteral("Onbekend"), false).has_value());
    // A list name from Versions.ini.
    const auto named =
        memberTypeForEntry(QStringLiteral("Relais KXW"), false, [](const QString& code) {
            return code == QLatin1String("KXW") ? QStringLiteral("Relais") : code;
        });
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->code, QStringLiteral("KXW"));
    EXPECT_EQ(memberTypeForVersion(QStringLiteral("KXW_3"), true)->code, QStringLiteral("Roll"));
    EXPECT_EQ(memberTypeForVersion(QStringLiteral("GWK24_1"), false)->code,
              QStringLiteral("GWK24"));
}

// Group 0 holds addresses 1–4, so the answer there is 5. Group 1 holds only 5, so the answer there
// is 1: the search starts at address 1 and takes the first gap, not the address after the highest.
TEST(MemberCreation, AFreeAddressIsTheFirstUnusedFromOne) {
    Creation p;
    for (int address = 1; address <= 4; ++address)
        p.addMember(QStringLiteral("m%1").arg(address), 0, address, QStringLiteral("KXW_3"));
    p.addMember(QStringLiteral("other"), 1, 5, QStringLiteral("KXW_3"));
    EXPECT_EQ(findFreeAddress(p.members(), 0), 5);
    EXPECT_EQ(findFreeAddress(p.members(), 1), 1);
    EXPECT_EQ(freeAddressMessage(0, 5),
              QStringLiteral("First found unused Member in group \"0\" has address \"5\"."));
}

// With true, the first name gets "Op" and the second "Neer"; with false they swap.
TEST(MemberCreation, RollShutterNamesFollowTheChosenDirection) {
    EXPECT_EQ(rollShutterNames(QStringLiteral("Keuken"), true),
              std::pair(QStringLiteral("Keuken Op"), QStringLiteral("Keuken Neer")));
    EXPECT_EQ(rollShutterNames(QStringLiteral("Keuken"), false),
              std::pair(QStringLiteral("Keuken Neer"), QStringLiteral("Keuken Op")));
}

// Writing the broken KXW.xml only matters because saving has closed the table, so creation must
// read it from disk. The refusal adds no member row, in memory or in Members.xml.
TEST(MemberCreation, AnActionTableThatCannotBeReadRefusesTheWholeCreation) {
    Creation p;
    p.store.SaveProject(); // the action tables are closed until a window needs them
    test::writeFileBytes(p.file(QStringLiteral("KXW.xml")), "<DATAPACKET>broken");
    const QByteArray members = test::readFileBytes(p.file(QStringLiteral("Members.xml")));
    const auto created = p.create(request("KXW", "Keuken", "1", "17", "KXW_3"));
    ASSERT_FALSE(created.ok());
    EXPECT_TRUE(created.errorText().endsWith(QLatin1String("Het aanmaken wordt afgebroken.")))
        << created.errorText().toStdString();
    EXPECT_EQ(p.members().totalRowCount(), 0);
    EXPECT_EQ(test::readFileBytes(p.file(QStringLiteral("Members.xml"))), members);
}
