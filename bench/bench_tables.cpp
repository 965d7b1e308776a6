// The project tables with a large project: 4,096 members and 100,000 relay action rows.
// Times loading and saving the action file against a bare XML pass over the same file, and
// computing the derived columns of every row through the tables (targets found in the
// member view by MemberID); and 100,000 rows appended one by one to a table whose rows are
// all visible in the order of an index. Prints the times and the ratios.
#include "data/project_tables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

using namespace zvr;
using namespace zvr::data;

namespace {

constexpr int kMembers = 4096;
constexpr int kActionRows = 100000;
constexpr int kRounds = 5;
constexpr int kLoadRounds = 9;
constexpr int kAppendedRows = 100000;
constexpr int kAppendSlice = 10000;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

double elapsedMs(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The best time of a few rounds, in milliseconds: the machine is shared, and the best round
// is the one least disturbed.
// `prepare` runs before each round, untimed.
double measure(const std::function<void()>& run, const std::function<void()>& prepare = {},
               int rounds = kRounds) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        if (prepare)
            prepare();
        times.push_back(elapsedMs(run));
    }
    return *std::min_element(times.begin(), times.end());
}

// Two jobs timed in turns, round after round, so that both meet the same disturbances of a
// shared machine: the median time of each, and the median of the rounds' ratios b / a.
struct Paired {
    double a = 0;
    double b = 0;
    double ratio = 0;
};
Paired measurePaired(const std::function<void()>& a, const std::function<void()>& b,
                     const std::function<void()>& prepareB, int rounds) {
    std::vector<double> as, bs, ratios;
    for (int i = 0; i < rounds; ++i) {
        as.push_back(elapsedMs(a));
        prepareB();
        bs.push_back(elapsedMs(b));
        ratios.push_back(bs.back() / as.back());
    }
    return {median(as), median(bs), median(ratios)};
}

void require(const Status& status, const char* what) {
    if (!status) {
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(status.errorText()));
        std::exit(1);
    }
}

// Rows appended one by one (append, set every field, post) to the bus log's table, whose
// active index orders them by Nr, without a filter: every row is visible. Returns the time
// of the first and of the last slice of rows.
std::pair<double, double> appendRows() {
    auto table = createProjectTableDefinition(QStringLiteral("cdsBusMonitor"));
    require(table->open(), "open");
    std::vector<double> slices;
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= kAppendedRows; ++i) {
        const bool set = table->append() && table->setValue(0, i) &&
                         table->setValue(1, QStringLiteral("1-12-2012")) &&
                         table->setValue(2, QStringLiteral("14:5:9")) &&
                         table->setValue(3, i % 256) && table->setValue(4, i % 16) &&
                         table->setValue(5, QStringLiteral("Keuken")) &&
                         table->setValue(6, QStringLiteral("Set"));
        if (!set || !table->post()) {
            std::fprintf(stderr, "append %d: %s\n", i, qPrintable(table->errorString()));
            std::exit(1);
        }
        if (i % kAppendSlice == 0) {
            slices.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
        }
    }
    if (table->recordCount() != kAppendedRows) {
        std::fprintf(stderr, "%d rows visible\n", table->recordCount());
        std::exit(1);
    }
    return {slices.front(), slices.back()};
}

QString memberId(int i) {
    const int group = i / 256;
    const int address = i % 256;
    return QStringLiteral("%1%2Me").arg(group * 1000 + address).arg(i % 60);
}

// Every attribute of every ROW, read as a reader of the file must read it.
qint64 bareXmlPass(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader xml(file.readAll());
    qint64 characters = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"ROW") {
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute& attribute : attributes)
                characters += attribute.name().size() + attribute.value().size();
        }
    }
    return xml.hasError() ? -1 : characters;
}

} // namespace

// The appends, several rounds: the medians of the first and of the last slice.
void reportAppends() {
    std::vector<double> firsts, lasts;
    for (int round = 0; round < kRounds; ++round) {
        const auto [first, last] = appendRows();
        firsts.push_back(first);
        lasts.push_back(last);
    }
    const double first = median(firsts);
    const double last = median(lasts);
    std::printf("append %d rows, index active, every row visible: first %d %.1f ms, last %d "
                "%.1f ms, ratio %.2f (medians of %d rounds; aim <= 1.5)\n",
                kAppendedRows, kAppendSlice, first, kAppendSlice, last, last / first, kRounds);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zvr.*.info=false"));
    // `bench_tables --append`: the appends only.
    if (QCoreApplication::arguments().contains(QStringLiteral("--append"))) {
        reportAppends();
        return 0;
    }
    QTemporaryDir dir;
    const QString membersFile = dir.filePath(QStringLiteral("Members.xml"));
    const QString actionFile = dir.filePath(QStringLiteral("KXW.xml"));
    const QString savedFile = dir.filePath(QStringLiteral("KXW-saved.xml"));

    ProjectTables tables{TextTables()};
    Table* members = tables.cdsMembers();
    Table* kxw = tables.cdsKXW();

    // A synthetic project: members on every group and address, each with a few dozen slots.
    QList<QList<QVariant>> memberRows;
    for (int i = 0; i < kMembers; ++i)
        memberRows.append({memberId(i), QStringLiteral("Member %1").arg(i), i / 256, i % 256,
                           QStringLiteral("KXW_3")});
    require(members->loadRows(memberRows), "members");
    require(members->saveToFile(membersFile), "save members");
    require(tables.reloadMemberViews(membersFile), "member views");

    QList<QList<QVariant>> actionRows;
    actionRows.reserve(kActionRows);
    const QVariant none;
    // Rows in the order the program adds them: a member's slots together, as its window
    // creates them, members one after the other.
    for (int r = 0; r < kActionRows; ++r) {
        const int owner = int(qint64(r) * kMembers / kActionRows);
        const int slot = 3 + r - int((qint64(owner) * kActionRows + kMembers - 1) / kMembers);
        QVariant target = memberId((r * 7919) % kMembers);
        QVariant dataName = none;
        switch (r % 10) {
        case 0:
            target = QStringLiteral("RELTIM60");
            break;
        case 1:
            target = QStringLiteral("PAUZE130");
            break;
        case 2:
            target = QStringLiteral("DATAW");
            dataName = QStringLiteral("Tijd in seconden");
            break;
        case 3:
            target = QString();
            break;
        default:
            break;
        }
        // KXWModuleID, MemberID, ActionID, Function, On_Off, ActionNr, DataAd, DataGr, DataName
        actionRows.append({(owner / 256) * 100 + owner % 256 + slot, memberId(owner), target,
                           (r % 16) * 16, r % 3 != 0, slot, r % 256, r % 16, dataName});
    }
    require(kxw->loadRows(actionRows), "action rows");
    require(kxw->saveToFile(actionFile), "write action file");
    actionRows.clear();

    // A project is opened into closed tables: the store closes a table before it binds it.
    const Paired loading = measurePaired(
        [&] {
            if (bareXmlPass(actionFile) < 0)
                std::exit(1);
        },
        [&] { require(kxw->loadFromFile(actionFile), "load"); }, [&] { kxw->close(); },
        kLoadRounds);
    const double bare = loading.a;
    const double load = loading.b;
    const double save = measure([&] { require(kxw->saveToFile(savedFile), "save"); });
    if (kxw->totalRowCount() != kActionRows) {
        std::fprintf(stderr, "loaded %d rows\n", kxw->totalRowCount());
        return 1;
    }

    // Every row, member by member as the relay window shows them: the stored slot number
    // only, then the derived columns as well (recalculated from scratch each round).
    const int actionNr = kxw->columnIndex(QStringLiteral("ActionNr"));
    const QList<int> derived = {
        kxw->columnIndex(QStringLiteral("Aad")), kxw->columnIndex(QStringLiteral("Agr")),
        kxw->columnIndex(QStringLiteral("AName")), kxw->columnIndex(QStringLiteral("Afct")),
        kxw->columnIndex(QStringLiteral("AActionNr"))};
    qint64 seen = 0;
    const auto walk = [&](const QList<int>& columns) {
        kxw->refreshCalculated();
        seen = 0;
        for (int m = 0; m < members->recordCount(); ++m) {
            members->moveTo(m);
            for (int pos = 0; pos < kxw->recordCount(); ++pos) {
                for (int column : columns)
                    seen += kxw->valueAt(pos, column).isValid() ? 1 : 0;
            }
        }
    };
    const double walkStored = measure([&] { walk({actionNr}); });
    const double walkDerived = measure([&] { walk(derived); });
    const qint64 derivedValues = seen;

    // The same rows without the member walk: the member search's view of the whole file.
    Table* view = tables.cdsLOKXW();
    require(view->loadFromFile(actionFile), "search view");
    const int afct = view->columnIndex(QStringLiteral("Afct"));
    const double searchView = measure([&] {
        view->refreshCalculated();
        for (int pos = 0; pos < view->recordCount(); ++pos)
            seen += view->valueAt(pos, afct).isValid() ? 1 : 0;
    });

    const qint64 size = QFile(actionFile).size();
    std::printf("project: %d members, %d cdsKXW rows, KXW.xml %.1f MB\n", kMembers, kActionRows,
                double(size) / 1e6);
    std::printf("bare QXmlStreamReader pass     %8.1f ms   median of %d rounds\n", bare,
                kLoadRounds);
    std::printf("cdsKXW load from file          %8.1f ms   ratio to bare pass %.2f (median of the "
                "rounds' ratios; aim <= 1)\n",
                load, loading.ratio);
    std::printf("AIM table_load_ratio %.2f x <=1 %s\n", loading.ratio,
                loading.ratio <= 1.0 ? "met" : "missed");
    std::printf("cdsKXW save to file            %8.1f ms   ratio to bare pass %.2f\n", save,
                save / bare);
    std::printf("member walk, stored column     %8.1f ms\n", walkStored);
    std::printf("member walk, derived columns   %8.1f ms   derived alone %.1f ms for %d rows "
                "(%lld values)\n",
                walkDerived, walkDerived - walkStored, kActionRows, derivedValues);
    std::printf("cdsLOKXW Afct of every row     %8.1f ms\n", searchView);

    reportAppends();
    return 0;
}
