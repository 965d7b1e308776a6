// The graphic panel: `CreateGPNModule` for one panel in a project (5,125 rows appended to the
// five tables and each written to its file), and a picture transfer (the 1920 words of a
// screen packed into 5,760 telegrams). Prints the best time of a few rounds.
#include "data/project_tables.h"
#include "data/table.h"
#include "members/table_files.h"
#include "panel/panel_picture.h"
#include "panel/panel_records.h"
#include "platform/core_platform.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace zvr;

namespace {

constexpr int kRounds = 5;

// Runs prepare (when given) and then run kRounds times, and returns the fastest run in
// milliseconds; prepare's time is never counted.
double bestMs(const std::function<void()>& run, const std::function<void()>& prepare = {}) {
    // Any real time is below this start value, so the first round always becomes the best.
    double best = 1e30;
    for (int i = 0; i < kRounds; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zvr.*.info=false\nzvr.*.debug=false"));
    QTemporaryDir appDir;
    QTemporaryDir projects;
    CorePlatform platform;
    int round = 0;
    QString memberId;
    std::unique_ptr<project::ProjectData> data;
    std::unique_ptr<project::ProjectStore> store;
    // Each round a fresh project with one panel.
    const auto prepare = [&] {
        // The old store was built on the old data's pointer, so it is destroyed before that data
        // is replaced.
        store.reset();
        data = std::make_unique<project::ProjectData>(appDir.path() + QLatin1Char('/'));
        store = std::make_unique<project::ProjectStore>(appDir.path() + QLatin1Char('/'), platform,
                                                        data.get(), nullptr);
        data->connectStore(*store);
        // The counter gives every round its own folder (Huis1, Huis2, …), so no round opens files
        // an earlier round wrote.
        const QString dir = projects.filePath(QStringLiteral("Huis%1").arg(++round));
        QDir().mkpath(dir);
        auto members = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
        (void)members->open();
        members->append();
        memberId = QStringLiteral("8001ToGP");
        members->setValue(QStringLiteral("MemberID"), memberId);
        members->setValue(QStringLiteral("Name"), QStringLiteral("Touchscreen"));
        members->setValue(QStringLiteral("Group"), 8);
        members->setValue(QStringLiteral("Address"), 1);
        members->setValue(QStringLiteral("Version"), QStringLiteral("gp_1.52"));
        (void)members->post();
        (void)members->saveToFile(dir + QStringLiteral("/Members.xml"));
        // The project is opened only after Members.xml holds the panel's member row, so the store
        // loads it with the other tables.
        store->InitOpenProject(dir);
    };
    int rows = 0;
    // Only the call to CreateGPNModule is timed; the fresh project from prepare is built outside
    // the timer, so each of the five rounds starts from the same empty state.
    const double create = bestMs(
        [&] {
            members::StoreTableFiles files(*store);
            const auto made = panel::CreateGPNModule(*data, files, memberId);
            // -1 marks a failed creation and fails the check at the end.
            rows = made ? made->rows : -1;
        },
        prepare);
    std::printf("CreateGPNModule: %d rows appended and saved in %.1f ms\n", rows, create);

    panel::PanelPicture picture;
    for (int y = 0; y < panel::kScreenHeight; ++y) {
        // Starting at y % 2 and stepping by two makes a checkerboard: row 0 blacks x = 0, 2, 4…,
        // row 1 blacks x = 1, 3, 5….
        for (int x = y % 2; x < panel::kScreenWidth; x += 2)
            picture.setBlack(x, y);
    }
    qsizetype telegrams = 0;
    const double transfer = bestMs([&] {
        const auto sent = panel::pictureTransfer(8, 1, 9, picture);
        telegrams = sent ? sent->size() : -1;
    });
    std::printf("picture transfer: %lld telegrams packed in %.2f ms\n",
                static_cast<long long>(telegrams), transfer);
    // The exit code is 0 only when both counts match the expected 5,125 rows and 5,760 telegrams;
    // a failure's -1 gives 1.
    return rows == 5125 && telegrams == 5760 ? 0 : 1;
}
