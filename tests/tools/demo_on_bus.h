#pragma once

// The demo house copied below a temporary folder with its modules on a virtual bus on
// loopback (an ephemeral port the bus picks): `tcp` is the link a zvrctl command takes,
// `state` a place for a state file.
#include "project_members.h"
#include "virtual_bus.h"
#include "zvrctl_runner.h"

#include <gtest/gtest.h>

#include <functional>

namespace zvr::test {

struct DemoBusSetup {
    sim::BusOptions options;
    // Before the modules join (the modules' clock).
    std::function<void(sim::VirtualModules&)> prepare;
    // Each module before it joins; false leaves it out.
    std::function<bool(sim::VirtualModule&)> adjust;
};

struct DemoHouseOnBus {
    TempDir dir;
    QString project = copyDemoHouse(dir);
    sim::VirtualBus bus;
    QString tcp;
    QString state = dir.file(QStringLiteral("state.json"));

    explicit DemoHouseOnBus(const DemoBusSetup& setup = {}) : bus(setup.options) {
        if (setup.prepare)
            setup.prepare(bus.modules());
        const auto members = sim::readProjectMembers(project);
        EXPECT_TRUE(members.ok());
        if (members.ok()) {
            for (sim::VirtualModule m : members->modules) {
                if (!setup.adjust || setup.adjust(m))
                    bus.modules().add(m);
            }
        }
        EXPECT_TRUE(bus.listen(0).ok());
        tcp = QStringLiteral("127.0.0.1:%1").arg(bus.port());
    }
    // The arguments, then --project and --member for a command on that member.
    QStringList forMember(const QString& member, QStringList args) const {
        args << QStringLiteral("--project") << project << QStringLiteral("--member") << member;
        return args;
    }
    // --project, --member and --tcp for a command on that member.
    QStringList on(const QString& member) const {
        return {QStringLiteral("--project"), project, QStringLiteral("--member"), member,
                QStringLiteral("--tcp"),     tcp};
    }
};

} // namespace zvr::test
