// Every module window works on the member it shows, however it was brought to it: for each
// registered module window, a window opened on member A and then brought to member B of the
// same type (by the members window, a search jump, the keyboard in its grid, or with the shared
// cursor moved elsewhere by another window) shows and stores and sends exactly what a window
// opened on B by a click in its grid does.
#include "app/module_windows.h"
#include "data/module_catalogue.h"
#include "data/table.h"
#include "modules/module_types.h"
#include "modules/ui/module_window_bench.h"
#include "support/members_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace zvr;
using namespace zvr::modules;

namespace {

const QString kA = QStringLiteral("1010ModA");
const QString kB = QStringLiteral("2020ModB");
const QString kOther = QStringLiteral("3030Other");

// A version of the member pattern that the type's rules program; otherwise the pattern's prefix
// with "_1".
QString versionOf(const ModuleType& type) {
    static const QList<std::pair<QString, QString>> known = {
        {QStringLiteral("KXW*"), QStringLiteral("KXW_3")},
        {QStringLiteral("BTQ*"), QStringLiteral("BTQ_23")},
        {QStringLiteral("GLO2*"), QStringLiteral("GLO2P_12")},
        {QStringLiteral("PXR*"), QStringLiteral("PXR_2")},
        {QStringLiteral("PHQ*"), QStringLiteral("PHQ_2")},
        {QStringLiteral("HVQ*"), QStringLiteral("HVQ_2")},
        {QStringLiteral("AGD*"), QStringLiteral("AGD_82")},
        {QStringLiteral("kb_*"), QStringLiteral("kb_1.25")},
        {QStringLiteral("Q_1*"), QStringLiteral("Q_1_5")},
        {QStringLiteral("hv_*"), QStringLiteral("hv_1.208")},
        {QStringLiteral("hc_*"), QStringLiteral("hc_1.2")},
        {QStringLiteral("cw_*"), QStringLiteral("cw_63")},
        {QStringLiteral("cs_*"), QStringLiteral("cs_4")},
        {QStringLiteral("gp_1*"), QStringLiteral("gp_1.52")},
    };
    const QString pattern = type.versionPatterns.value(0);
    for (const auto& [p, version] : known) {
        if (p == pattern)
            return version;
    }
    QString prefix = pattern;
    prefix.remove(QLatin1Char('*'));
    return prefix.endsWith(QLatin1Char('_')) ? prefix + QStringLiteral("1")
                                             : prefix + QStringLiteral("_1");
}

// A member of another type, for the window that moves the shared cursor elsewhere.
QString otherVersion(const ModuleType& type) {
    return type.window == WindowId::KXW ? QStringLiteral("BTQ_23") : QStringLiteral("KXW_3");
}

// The ways a window is brought from A to B.
enum class Way { MembersWindowShown, MembersWindowHidden, SearchJump, Keyboard, CursorElsewhere };

const char* wayName(Way way) {
    switch (way) {
    case Way::MembersWindowShown:
        return "members window (window open)";
    case Way::MembersWindowHidden:
        return "members window (window closed)";
    case Way::SearchJump:
        return "search jump";
    case Way::Keyboard:
        return "keyboard in the member grid";
    case Way::CursorElsewhere:
        return "cursor moved by another window";
    }
    return "";
}

// One project with members A and B of the type (fields and rows that differ) and a member of
// another type; the window under test on it.
struct Bench {
    test::ModuleWindowBench bench{false};
    const ModuleType& type;
    std::unique_ptr<TModuleWindow> window;

    explicit Bench(const ModuleType& t) : type(t) {
        const QString version = versionOf(type);
        QList<int> fieldsA, fieldsB;
        for (int n = 1; n <= 10; ++n) {
            fieldsA << 10 + n;
            fieldsB << 20 + 2 * n;
        }
        auto a = test::MemberRecord{kA, "Module A", 1, 10, version, test::modInfos(fieldsA)};
        auto b = test::MemberRecord{kB, "Module B", 2, 20, version, test::modInfos(fieldsB)};
        a.more.append({QStringLiteral("Pins"), 4});
        b.more.append({QStringLiteral("Pins"), 4});
        test::writeMembersFile(bench.projectFolder(),
                               {a, b, {kOther, "Ander", 3, 30, otherVersion(type)}});
        EXPECT_TRUE(bench.store.InitOpenProject(bench.projectFolder()));
        // Every question answered Yes: a member's rows are made when it is chosen.
        bench.platform.setDefaultAnswer(MessageAnswer::Yes);
        // Both members' rows made through a window of the type, as an installer does.
        open(kA);
        choose(kB);
        window->close();
        window.reset();
        bench.sent();
        giveRowsValuesOfTheirOwn(kB);
    }

    // The member's rows hold data of their own (a value, a target address and a text by
    // slot), so a window that shows or sends another member's rows is seen.
    void giveRowsValuesOfTheirOwn(const QString& memberId) {
        data::Table* rows =
            type.hasActionTable() ? bench.data.projectTable(type.actionTable) : nullptr;
        if (!rows || !rows->isOpen())
            return;
        // The rows follow the members table's current row.
        data::Table* members = bench.data.project().cdsMembers();
        members->setFiltered(false);
        ASSERT_TRUE(members->locate(QStringLiteral("MemberID"), memberId));
        rows->setFiltered(false);
        const int slot = rows->columnIndex(QStringLiteral("ActionNr"));
        for (int i = 0; i < rows->recordCount(); ++i) {
            ASSERT_TRUE(rows->moveTo(i));
            const int actionNr = rows->value(slot).toInt();
            for (const auto& [column, value] :
                 {std::pair<QString, QVariant>{QStringLiteral("DataAd"), actionNr * 3 % 100 + 1},
                  {QStringLiteral("DataGr"), actionNr % 7 + 1},
                  {QStringLiteral("DataName"), QStringLiteral("B%1").arg(actionNr)}}) {
                if (rows->columnIndex(column) >= 0)
                    rows->setValue(column, value);
            }
            ASSERT_TRUE(rows->post().ok()) << rows->componentName().toStdString();
        }
        ASSERT_TRUE(bench.store.saveTable(rows).ok());
    }

    void open(const QString& memberId) {
        window.reset(app::makeModuleWindow(type.window, bench.context));
        ASSERT_NE(window, nullptr) << type.windowClass().toStdString();
        window->setRememberID(memberId);
        window->show();
        window->dbgChoiseCellClick(2);
        // What the choice asked of the module (its status, its values) is not compared.
        QCoreApplication::processEvents();
        bench.sent();
    }
    // A click in the member grid on the member.
    void choose(const QString& memberId) {
        ASSERT_TRUE(window->members()->locate(QStringLiteral("MemberID"), memberId));
        window->dbgChoiseCellClick(2);
    }

    void bringTo(Way way, const QString& memberId) {
        switch (way) {
        case Way::MembersWindowShown:
            window->setProperty("RememberID", memberId);
            window->show();
            break;
        case Way::MembersWindowHidden:
            window->hide();
            window->setProperty("RememberID", memberId);
            window->show();
            break;
        case Way::SearchJump:
            window->jumpTo(memberId, std::nullopt, std::nullopt);
            break;
        case Way::Keyboard: {
            QTableView* grid = window->memberGrid();
            QApplication::setActiveWindow(window.get());
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Down);
            // A choice: what it asked of the module is not compared.
            QCoreApplication::processEvents();
            bench.sent();
            break;
        }
        case Way::CursorElsewhere:
            window->jumpTo(memberId, std::nullopt, std::nullopt);
            // Another window shows its own type's members and moves the shared cursor.
            ASSERT_TRUE(window->members()
                            ->applyFilter(QStringLiteral("version = '%1'").arg(otherVersion(type)))
                            .ok());
            window->members()->first();
            break;
        }
        QCoreApplication::processEvents();
    }

    // What the window's controls show, by kind and name (unnamed ones by their order).
    QStringList controls() const {
        QStringList shown;
        int unnamed = 0;
        const auto key = [&](const QWidget* w) {
            const QString name = w->objectName();
            return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                   (name.isEmpty() ? QStringLiteral("#%1").arg(unnamed++) : name);
        };
        for (const QWidget* w : window->findChildren<QWidget*>()) {
            QString value;
            if (const auto* e = qobject_cast<const QLineEdit*>(w))
                value = e->text();
            else if (const auto* d = qobject_cast<const QDoubleSpinBox*>(w))
                value = QString::number(d->value());
            else if (const auto* s = qobject_cast<const QSpinBox*>(w))
                value = QString::number(s->value());
            else if (const auto* c = qobject_cast<const QComboBox*>(w))
                value = QStringLiteral("%1 %2").arg(c->currentIndex()).arg(c->currentText());
            else if (const auto* sl = qobject_cast<const QSlider*>(w))
                value = QString::number(sl->value());
            else if (const auto* p = qobject_cast<const QPlainTextEdit*>(w))
                value = p->toPlainText();
            else if (const auto* b = qobject_cast<const QAbstractButton*>(w);
                     b && b->isCheckable() && !qobject_cast<const QPushButton*>(w))
                value = b->isChecked() ? QStringLiteral("checked") : QStringLiteral("-");
            else if (const auto* l = qobject_cast<const QLabel*>(w);
                     l && !l->objectName().isEmpty() &&
                     l->objectName() != QLatin1String("lblStatus"))
                value = l->text();
            else
                continue;
            shown << key(w) + QStringLiteral(" = ") + value;
        }
        return shown;
    }

    // Every program and store button of the window clicked, in the order of their names: what
    // each sent.
    QStringList programAll() {
        static const QRegularExpression programs(
            QStringLiteral("^btn(Prog|RelProg|LoopProgram|Save|Program)"));
        QList<QPushButton*> buttons;
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (programs.match(b->objectName()).hasMatch())
                buttons << b;
        }
        std::sort(buttons.begin(), buttons.end(), [](const QPushButton* x, const QPushButton* y) {
            return x->objectName() < y->objectName();
        });
        QStringList sent;
        for (QPushButton* b : buttons) {
            if (!b->isEnabled())
                continue;
            b->click();
            QCoreApplication::processEvents();
            sent << b->objectName() + QStringLiteral(": ") + QString::fromLatin1(bench.sent());
        }
        return sent;
    }

    // The stored rows of the members and of the window's action table, in a stable order.
    QStringList stored() {
        QStringList rows;
        QList<data::Table*> tables = {bench.data.project().cdsMembers()};
        if (window->actions())
            tables << window->actions();
        for (data::Table* t : tables) {
            if (t->isEditing())
                rows << t->componentName() + QStringLiteral(" in edit");
            for (const QList<QVariant>& row : t->storedRows()) {
                QStringList values;
                for (const QVariant& v : row)
                    values << v.toString();
                rows << t->componentName() + QLatin1Char(':') + values.join(QLatin1Char('|'));
            }
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

struct Outcome {
    QString bound;
    QStringList controls;
    QStringList sent;
    QStringList stored;
};

Outcome outcomeOf(Bench& run) {
    Outcome o;
    o.bound = run.window->boundMemberId();
    o.controls = run.controls();
    o.sent = run.programAll();
    o.stored = run.stored();
    return o;
}

QList<const ModuleType*> registeredWindows() {
    QList<const ModuleType*> types;
    for (const ModuleType& type : moduleTypes())
        types << &type;
    return types;
}

class EveryModuleWindow : public ::testing::TestWithParam<const ModuleType*> {};

// Lists what differs between two outcomes, line by line.
QString differences(const QStringList& want, const QStringList& got) {
    QStringList lines;
    for (const QString& w : want) {
        if (!got.contains(w))
            lines << QStringLiteral("  want: ") + w;
    }
    for (const QString& g : got) {
        if (!want.contains(g))
            lines << QStringLiteral("  got:  ") + g;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TEST_P(EveryModuleWindow, WorksOnTheMemberItWasBroughtTo) {
    const ModuleType& type = *GetParam();
    // What a window opened on B by a click in its grid shows, stores and sends.
    Bench reference(type);
    reference.open(kB);
    const Outcome want = outcomeOf(reference);
    ASSERT_EQ(want.bound, kB);
    ASSERT_FALSE(want.sent.isEmpty() && want.controls.isEmpty())
        << type.windowClass().toStdString() << ": nothing to compare";

    for (const Way way : {Way::MembersWindowShown, Way::MembersWindowHidden, Way::SearchJump,
                          Way::Keyboard, Way::CursorElsewhere}) {
        SCOPED_TRACE(type.windowClass().toStdString() + ", " + wayName(way));
        Bench run(type);
        run.open(kA);
        ASSERT_EQ(run.window->boundMemberId(), kA);
        run.bringTo(way, kB);
        const Outcome got = outcomeOf(run);
        EXPECT_EQ(got.bound, kB);
        EXPECT_TRUE(got.controls == want.controls)
            << "controls:\n"
            << differences(want.controls, got.controls).toStdString();
        EXPECT_TRUE(got.sent == want.sent) << "sent:\n"
                                           << differences(want.sent, got.sent).toStdString();
        EXPECT_TRUE(got.stored == want.stored)
            << "stored:\n"
            << differences(want.stored, got.stored).toStdString();
    }
}

TEST(EveryModuleWindow, EveryCatalogueWindowIsMade) {
    for (const ModuleType& type : moduleTypes()) {
        test::ModuleWindowBench bench(false);
        std::unique_ptr<TModuleWindow> window(app::makeModuleWindow(type.window, bench.context));
        EXPECT_NE(window, nullptr) << type.windowClass().toStdString();
        // Made before any project is open (as the program starts): nothing to say yet.
        EXPECT_TRUE(bench.platform.messages().isEmpty())
            << type.windowClass().toStdString() << ": "
            << bench.platform.messages().value(0).text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Registered, EveryModuleWindow, ::testing::ValuesIn(registeredWindows()),
                         [](const ::testing::TestParamInfo<const ModuleType*>& info) {
                             return info.param->windowClass().toStdString();
                         });
