// Every registered window on a laptop's screen (1366x768) with the demo house open: within
// the screen, nothing scrolling sideways, and the grids showing rows to work in; and a window
// reopens where the user left it. The screen is this program's own (window_fit_main.cpp).
#include "app/show_request.h"
#include "app/window_geometry.h"
#include "common/ini_file.h"
#include "members_fixture.h"
#include "modules/ui/module_window.h"
#include "platform/folder_copy.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

using namespace zvr;
using namespace zvr::app;

namespace {

// The rows of a grid the user sees: its viewport as far as the window shows it (not scrolled
// out of a scroll area, not cut off by the window's edge), in rows of its height.
int visibleRows(const QTableView& grid) {
    const int rowHeight = grid.verticalHeader()->defaultSectionSize();
    const QRect seen = grid.viewport()->visibleRegion().boundingRect();
    return rowHeight > 0 ? seen.height() / rowHeight : 0;
}

// The demo house, opened as the program opens its project.
struct DemoHouse : test::MembersFixture {
    void openDemo() {
        projectDir = projects.file(QStringLiteral("VoorbeeldProject"));
        ASSERT_TRUE(
            copyFolderTree(QStringLiteral(ZVR_EXAMPLES_DIR "/VoorbeeldProject"), projectDir));
        main = createProgramWindows(context);
        ASSERT_TRUE(project.InitOpenProject(projectDir));
        platform.clearCalls();
    }

    QWidget* show(WindowId id) {
        const auto shown = showRequestedWindow(context, id, {});
        EXPECT_TRUE(shown) << windowClassName(id).toStdString() << ": "
                           << shown.errorText().toStdString();
        if (!shown)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(*shown));
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        return *shown;
    }
};

void expectFits(QWidget& window) {
    const std::string name = window.objectName().toStdString();
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << name << " at " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    // What the layout needs at the least fits too: a window squeezed below it cuts controls off.
    const QSize least = window.minimumSizeHint();
    EXPECT_LE(least.width(), available.width()) << name << " needs a width of " << least.width();
    EXPECT_LE(least.height(), available.height())
        << name << " needs a height of " << least.height();
    for (const QScrollArea* area : window.findChildren<QScrollArea*>()) {
        if (area->isVisible()) {
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
                << name << " scrolls sideways in " << area->objectName().toStdString();
        }
    }
}

} // namespace

TEST(WindowFit, TheScreenIsALaptops) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->size(), QSize(1366, 768));
}

// The registry's every window, each on the first member of its type where it shows one.
TEST(WindowFit, EveryWindowFitsALaptopScreenWithRowsInItsGrids) {
    DemoHouse f;
    f.openDemo();
    int walked = 0;
    for (const WindowId id : allWindowIds()) {
        if (!f.windows.has(id))
            continue;
        SCOPED_TRACE(windowClassName(id).toStdString());
        QWidget* window = f.show(id);
        if (!window)
            continue;
        ++walked;
        expectFits(*window);
        if (auto* module = qobject_cast<modules::TModuleWindow*>(window)) {
            if (module->memberGrid()->isVisible()) {
                EXPECT_GE(visibleRows(*module->memberGrid()),
                          modules::TModuleWindow::kMemberRowsShownSmall);
            }
            if (module->actionGrid()->isVisible()) {
                EXPECT_GE(visibleRows(*module->actionGrid()),
                          modules::TModuleWindow::kActionRowsShownSmall);
            }
        }
        if (id == WindowId::MainForm)
            EXPECT_GE(visibleRows(*f.grid()), 10);
        else
            window->hide();
    }
    EXPECT_GT(walked, 40);
}

// Closed at a size, a place and a splitter position, the window reopens so in the next run; a
// place saved on a larger screen gives the window its opening size.
TEST(WindowFit, AWindowReopensWhereTheUserLeftIt) {
    QRect opening;
    QList<int> openingSplit;
    QString saved;
    QRect left;
    {
        DemoHouse first;
        first.openDemo();
        QWidget* phq = first.show(WindowId::PHQ);
        ASSERT_NE(phq, nullptr);
        opening = phq->geometry();
        // Wider, higher and further right and down: the splitter has room to move.
        left = QRect(opening.x() + 150, opening.y() + 20, opening.width() + 100, 700);
        auto* split = test::requireChild<QSplitter>(phq, QStringLiteral("splModule"));
        openingSplit = split->sizes();
        phq->setGeometry(left);
        QCoreApplication::processEvents();
        split->setSizes({split->sizes().value(0) - 30, split->sizes().value(1) + 30});
        const QList<int> moved = split->sizes();
        phq->close();
        IniFile places(WindowGeometryKeeper::pathBeside(first.context.zvrIniPath()));
        saved = places.readString(QStringLiteral("TPHQ"), QStringLiteral("Splitter.splModule"));
        ASSERT_FALSE(saved.isEmpty());

        DemoHouse next;
        ASSERT_TRUE(QFile::copy(WindowGeometryKeeper::pathBeside(first.context.zvrIniPath()),
                                WindowGeometryKeeper::pathBeside(next.context.zvrIniPath())));
        next.openDemo();
        QWidget* again = next.show(WindowId::PHQ);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->geometry(), left);
        EXPECT_EQ(test::requireChild<QSplitter>(again, QStringLiteral("splModule"))->sizes(),
                  moved);
        EXPECT_NE(moved, openingSplit);
    }
    DemoHouse larger;
    ASSERT_TRUE(IniFile(WindowGeometryKeeper::pathBeside(larger.context.zvrIniPath()))
                    .writeString(QStringLiteral("TPHQ"), QStringLiteral("Geometry"),
                                 QStringLiteral("0,0,1600,900")));
    larger.openDemo();
    QWidget* phq = larger.show(WindowId::PHQ);
    ASSERT_NE(phq, nullptr);
    EXPECT_EQ(phq->geometry(), opening);
}
