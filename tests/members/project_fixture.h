/*
 * A project fixture that builds a project on temporary folders. It holds the recording platform,
 * the project data and store, a bus connection whose sender goes through a recording link, and an
 * action hand-over. `open` writes Members.xml from a list of fixture members, with IDs from
 * `fixtureId` and ScreenID links between partners, then opens the project through the store. The
 * other helpers need `open` to have run first. They open action tables with rows at given slots,
 * pick members from the lookup view, read slot values, and read fields back from the saved file.
 */
#pragma once

#include "bus/connection.h"
#include "bus/link.h"
#include "data/project_tables.h"
#include "data/table.h"
#include "members/action_handover.h"
#include "members/lookup_modes.h"
#include "project/project_data.h"
#include "project/project_store.h"
#include "support/fake_platform.h"
#include "support/members_file.h"
#include "support/recording_link.h"
#include "support/test_support.h"

#include <QDir>
#include <QMap>

#include <gtest/gtest.h>

namespace zvr::test {

// `partner` should name another member of the same list. `ids[]` on an unknown name inserts and
// returns an empty ID.
struct FixtureMember {
    int group;
    int address;
    QString name;
    QString version;
    QString partner; // name of the ScreenID partner
};

// The member's MemberID in these fixtures: group × 1000 + address, then the name's first
// two characters.
inline QString fixtureId(int group, int address, const QString& name) {
    // For example, group 2, address 20 and "Rolluik op" give "2020Ro", and group 3, address 5 and
    // "Dimmer salon" give "3005Di".
    return QStringLiteral("%1%2").arg(group * 1000 + address).arg(name.left(2));
}

// A project on a temporary folder with the program's data modules and store, the recording
// platform and a recording link, and a hand-over. The relay table is open; the members
// below are written into Members.xml before the project opens.
struct ProjectFixture {
    TempDir appDir;
    TempDir projects;
    FakePlatform platform;
    // Declared right after `platform` so it is built from an already constructed platform and
    // destroyed before it.
    ScopedPlatform installed{platform};
    project::ProjectData data{appDir.pathWithSeparator()};
    bus::BusConnection bus;
    // Declared after `data` and `bus`, which it receives, so both exist when it is constructed.
    project::ProjectStore store{appDir.pathWithSeparator(), platform, &data, &bus};
    RecordingLink link;
    members::ActionHandOver handOver;
    QString projectDir;
    QMap<QString, QString> ids; // name -> MemberID

    static QList<FixtureMember> standardMembers() {
        return {
            {1, 10, QStringLiteral("Relais keuken"), QStringLiteral("KXW_3"), {}},
            {1, 11, QStringLiteral("Lamp hal"), QStringLiteral("KXW_3"), {}},
            {2, 20, QStringLiteral("Rolluik op"), QStringLiteral("KXW_3"),
             QStringLiteral("Zonnewering neer")},
            {2, 21, QStringLiteral("Zonnewering neer"), QStringLiteral("KXW_3"),
             QStringLiteral("Rolluik op")},
            {3, 5, QStringLiteral("Dimmer salon"), QStringLiteral("GLO2P_1"), {}},
            {3, 16, QStringLiteral("Oude dimmer"), QStringLiteral("fdr_2"), {}},
            {3, 30, QStringLiteral("Oude dimmer buiten"), QStringLiteral("fdr_2"), {}},
            {4, 6, QStringLiteral("Sfeer avond"), QStringLiteral("SDim"), {}},
            {5, 7, QStringLiteral("Thermostaat bad"), QStringLiteral("HVW_1"), {}},
            {6, 8, QStringLiteral("Multiroom"), QStringLiteral("GWR_1"), {}},
            {7, 9, QStringLiteral("Logica oud"), QStringLiteral("Q_1_4"), {}},
            {7, 12, QStringLiteral("Logica oud 2"), QStringLiteral("Q_1_4"), {}},
        };
    }

    // Connects the store to the data modules and adds `link` to the bus sender's links.
    ProjectFixture() {
        data.connectStore(store);
        bus.sender().addLink(&link);
    }

    // All IDs are filled before any record is built, so a partner listed later still resolves;
    // "Rolluik op" names "Zonnewering neer", which follows it.
    void open(const QList<FixtureMember>& members = standardMembers()) {
        projectDir = projects.file(QStringLiteral("Huis"));
        ASSERT_TRUE(QDir().mkpath(projectDir));
        for (const FixtureMember& m : members)
            ids[m.name] = fixtureId(m.group, m.address, m.name);
        QList<MemberRecord> records;
        for (const FixtureMember& m : members) {
            records.append({ids[m.name], m.name, m.group, m.address, m.version});
            if (!m.partner.isEmpty())
                records.last().more = {{QStringLiteral("ScreenID"), ids[m.partner]}};
        }
        writeMembersFile(projectDir, records);
        ASSERT_TRUE(store.InitOpenProject(projectDir));
        // Platform calls made while opening are cleared, so tests see only their own.
        platform.clearCalls();
    }

    data::Table& members() { return *data.project().cdsMembers(); }
    data::Table& lookup() { return *data.project().cdsLookup(); }

    // Opens an action table with rows for a member at these slots, and hands it over.
    data::Table& actionRows(const QString& component, const QString& member,
                            const QList<int>& slotNumbers) {
        data::Table* table = data.project().table(component);
        EXPECT_TRUE(store.openTable(table).ok());
        EXPECT_TRUE(members().locate(QStringLiteral("MemberID"), ids[member]));
        for (int slot : slotNumbers) {
            EXPECT_TRUE(table->append());
            table->setValue(QStringLiteral("ActionNr"), slot);
            table->setValue(QStringLiteral("Function"), 0);
            table->setValue(QStringLiteral("On_Off"), false);
            EXPECT_TRUE(table->post().ok());
        }
        handOver.setTable(table);
        return *table;
    }

    // The lookup view's filter is turned off first, so the member cannot be hidden by it. The
    // `pickedMember` result is dereferenced unchecked.
    members::PickedMember picked(const QString& name) {
        data::Table& view = lookup();
        view.setFiltered(false);
        EXPECT_TRUE(view.locate(QStringLiteral("MemberID"), ids[name])) << name.toStdString();
        return *members::pickedMember(view);
    }

    // The value of a field in the row of the current member's slot.
    QVariant slotValue(data::Table& table, int slot, const QString& column) {
        for (int i = 0; i < table.recordCount(); ++i) {
            if (table.valueAt(i, table.columnIndex(QStringLiteral("ActionNr"))).toInt() == slot)
                return table.valueAt(i, table.columnIndex(column));
        }
        return {};
    }

    void moveToSlot(data::Table& table, int slot) {
        ASSERT_TRUE(table.locate(QStringLiteral("ActionNr"), slot)) << slot;
    }

    // The member's field as written in the project's Members.xml.
    QVariant savedMember(const QString& name, const QString& column) {
        auto table = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
        if (!table->loadFromFile(projectDir + QStringLiteral("/Members.xml")).ok() ||
            !table->locate(QStringLiteral("Name"), name))
            return {};
        return table->value(column);
    }

    // By default `ask` is an empty function.
    members::LookupTables tables(std::function<bool(const QString&)> ask = {}) {
        return {&this->members(), &this->bus.sender(), std::move(ask)};
    }
};

} // namespace zvr::test
