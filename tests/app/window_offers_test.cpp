// Every registered module window offers the menu items, module tests and action tests its
// type declares, and no others; Help opens the manual only where the type says it does.
#include "app/module_windows.h"
#include "modules/action_program.h"
#include "modules/module_types.h"
#include "modules/ui/module_window.h"
#include "modules/ui/module_window_bench.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace zvr;
using namespace zvr::modules;

namespace {

// The objectNames of the items of the menus (not of the menus themselves), sorted.
QStringList menuItemsOf(const QWidget& window) {
    QStringList names;
    const std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& list) {
        for (QAction* a : list) {
            if (a->isSeparator())
                continue;
            if (a->menu())
                collect(a->menu()->actions());
            else
                names << (a->objectName().isEmpty() ? QStringLiteral("'%1'").arg(a->text())
                                                    : a->objectName());
        }
    };
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>())
        collect(bar->actions());
    names.sort();
    return names;
}

// The buttons of "Test the module" ("Parameters" stands in the group in some windows).
QStringList moduleTestsOf(const TModuleWindow& window) {
    QStringList names;
    for (const QPushButton* b : window.testGroup()->findChildren<QPushButton*>()) {
        if (b != window.sendParametersButton() && !b->isHidden())
            names << b->objectName();
    }
    names.sort();
    return names;
}

// The test buttons of "Test selected action".
QStringList rowTestsOf(const TModuleWindow& window) {
    QStringList names;
    for (const QPushButton* b : window.rowTestGroup()->findChildren<QPushButton*>()) {
        if (b->objectName().startsWith(QLatin1String("btnTest")) && !b->isHidden())
            names << b->objectName();
    }
    names.sort();
    return names;
}

QString rowTestName(RowTest test) {
    switch (test) {
    case RowTest::UsedFunction:
        return QStringLiteral("btnTestUsed");
    case RowTest::Misc:
        return QStringLiteral("btnTestMisc");
    case RowTest::Set:
        return QStringLiteral("btnTestSet");
    case RowTest::Reset:
        return QStringLiteral("btnTestReset");
    case RowTest::Toggle:
        return QStringLiteral("btnTestToggle");
    }
    return {};
}

QList<const ModuleType*> registeredWindows() {
    QList<const ModuleType*> types;
    for (const ModuleType& type : moduleTypes())
        types << &type;
    return types;
}

class EveryWindowOffers : public ::testing::TestWithParam<const ModuleType*> {};

} // namespace

TEST_P(EveryWindowOffers, WhatItsTypeDeclaresAndNothingElse) {
    const ModuleType& type = *GetParam();
    test::ModuleWindowBench bench(false);
    int helpShown = 0;
    bench.context.showHelp = [&helpShown] { ++helpShown; };
    std::unique_ptr<TModuleWindow> window(app::makeModuleWindow(type.window, bench.context));
    ASSERT_NE(window, nullptr);

    QStringList menuItems = type.menuItems;
    menuItems.sort();
    EXPECT_EQ(menuItemsOf(*window), menuItems);

    QStringList moduleTests;
    for (const ModuleTestButton& t : type.moduleTests)
        moduleTests << t.name;
    moduleTests.sort();
    EXPECT_EQ(moduleTestsOf(*window), moduleTests);

    QStringList rowTests;
    for (const RowTest t : type.rowTests)
        rowTests << rowTestName(t);
    rowTests.sort();
    EXPECT_EQ(rowTestsOf(*window), rowTests);

    // Help and the help picture open the manual, or do nothing where the type says so.
    if (auto* help = window->findChild<QAction*>(QStringLiteral("Help2")))
        help->trigger();
    if (auto* picture = window->findChild<QToolButton*>(QStringLiteral("imgHelp")))
        picture->click();
    const bool offersHelp = type.menuItems.contains(QStringLiteral("Help2"));
    EXPECT_EQ(helpShown, offersHelp && type.helpOpensManual ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Registered, EveryWindowOffers, ::testing::ValuesIn(registeredWindows()),
                         [](const ::testing::TestParamInfo<const ModuleType*>& info) {
                             return info.param->windowClass().toStdString();
                         });
