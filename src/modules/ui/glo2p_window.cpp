/*
 * Builds the dimmer module window on top of the shared module window and sends its test and
 * programming telegrams. The constructor moves the base action grid into a row beside three slot
 * labels, then adds one page holding three groups: timer edits bound to ModInfo1..3, mood test
 * buttons with "Record" and "Dimmer", and a direct level edit with its spin box. Each handler
 * first gets the current member and does nothing without one, then passes a sequence built by the
 * light-module helpers to commander(). "Prog timers" and "Stuur" check the typed values first and
 * show the error text instead of sending.
 */
#include "modules/ui/glo2p_window.h"

#include "data/table.h"
#include "data/ui/table_binder.h"
#include "modules/light_module.h"
#include "modules/slot_image.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace zvr::modules {

namespace {

// Tooltip of the "Record" button built in buildMoods().
const QString kRecordHint =
    QStringLiteral("Neem een sfeer op door op deze knop te klikken. Klik daarna op een sfeerknop.");

} // namespace

// The base window is constructed first, so actionGrid(), actionGroup() and pageArea() already
// exist when buildPages() uses them. The result of moduleTypeFor() is dereferenced without a
// check, so it must give a type for WindowId::Glo2P.
TGlo2P::TGlo2P(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::Glo2P), parent) {
    setWindowTitle(QStringLiteral("Dimmodule GLO2P"));
    buildPages();
    buildMenus();
}

TGlo2P::~TGlo2P() = default;

// ---------------------------------------------------------------------------------------
// Building

void TGlo2P::buildPages() {
    // The grid `dbgStuur` with the names of its three slots beside their rows.
    QTableView* grid = actionGrid();
    grid->setObjectName(QStringLiteral("dbgStuur"));
    // The grid is moved and labelled only when the action group's layout is a QVBoxLayout; with
    // any other layout it stays where the base window put it, with no labels.
    if (auto* box = qobject_cast<QVBoxLayout*>(actionGroup()->layout())) {
        box->removeWidget(grid);
        auto* labels = new QVBoxLayout;
        labels->setSpacing(0);
        // The spacing equal to the header height makes each label start level with its grid row.
        // With a 24 px header and 30 px rows, "Sfeeradres1" spans 24..54 and "Stuuradres" spans
        // 84..114.
        labels->addSpacing(grid->horizontalHeader()->sizeHint().height());
        const char* names[] = {"Sfeeradres1", "Sfeeradres2", "Stuuradres"};
        int n = 1;
        for (const char* name : names) {
            QLabel* label = makeLabel(actionGroup(), QStringLiteral("lblSlot%1").arg(n++),
                                      QString::fromLatin1(name));
            // Each label is fixed to the grid's default row height so the labels and rows stay
            // level as the list grows; the stretch added below takes the rest of the height.
            label->setFixedHeight(grid->verticalHeader()->defaultSectionSize());
            labels->addWidget(label);
        }
        labels->addStretch(1);
        auto* row = new QHBoxLayout;
        row->addLayout(labels);
        row->addWidget(grid, 1);
        // Inserted at index 0 with stretch 1, so the labels and grid sit above anything else in
        // the group and take its spare height.
        box->insertLayout(0, row, 1);
    }
    progActionButton()->setText(QStringLiteral("Prog actie"));

    auto* page = new QWidget(pageArea());
    page->setObjectName(QStringLiteral("pnlDimmer"));
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildTimers());
    layout->addWidget(buildMoods());
    layout->addWidget(buildDirect());
    pageArea()->layout()->addWidget(page);
}

QGroupBox* TGlo2P::buildTimers() {
    auto* group = new QGroupBox(QStringLiteral("Timers"), pageArea());
    group->setObjectName(QStringLiteral("gbTimers"));
    auto* layout = new QGridLayout(group);
    const struct {
        const char* caption;
        const char* unit;
    } edits[] = {{"Kortdruktijd", "(msec)"}, {"Dimsnelheid", "(sec)"}, {"Recordsnelheid", "(sec)"}};
    int row = 0;
    for (const auto& e : edits) {
        const QString field = QStringLiteral("ModInfo%1").arg(row + 1);
        layout->addWidget(new QLabel(QString::fromLatin1(e.caption), group), row, 0);
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QStringLiteral("ed") + field);
        edit->setMaximumWidth(60);
        // Each timer edit is bound to its member field and limited to 0..255.
        memberBinder()->bind(edit, field, 0, 255);
        // The order of m_timerEdits must match the names array in progTimers(), which pairs them
        // by index.
        m_timerEdits << edit;
        layout->addWidget(edit, row, 1);
        layout->addWidget(new QLabel(QString::fromLatin1(e.unit), group), row, 2);
        ++row;
    }
    QPushButton* prog =
        makeButton(group, QStringLiteral("btnProgTimers"), QStringLiteral("Prog timers"));
    connect(prog, &QPushButton::clicked, this, &TGlo2P::progTimers);
    layout->addWidget(prog, row, 0, 1, 3);
    return group;
}

QGroupBox* TGlo2P::buildMoods() {
    auto* group = new QGroupBox(QStringLiteral("Sferen"), pageArea());
    group->setObjectName(QStringLiteral("gbMoods"));
    auto* layout = new QGridLayout(group);
    // Mood n goes to row (n - 1) / 2 and column (n - 1) % 2. For example, mood 5 is at row 2,
    // column 0 and mood 6 at row 2, column 1. "Record" and "Dimmer" are placed in row 4.
    for (int n = 1; n <= kMoodCount; ++n) {
        QPushButton* b = makeButton(group, QStringLiteral("btnMood%1").arg(n),
                                    QStringLiteral("Test Sfeer %1").arg(n));
        connect(b, &QPushButton::clicked, this, [this, n] { testMood(n); });
        layout->addWidget(b, (n - 1) / 2, (n - 1) % 2);
    }
    QPushButton* rec = makeButton(group, QStringLiteral("btnRecord"), QStringLiteral("Record"));
    rec->setToolTip(kRecordHint);
    connect(rec, &QPushButton::clicked, this, &TGlo2P::record);
    layout->addWidget(rec, 4, 0);
    QPushButton* dim = makeButton(group, QStringLiteral("btnDimmer"), QStringLiteral("Dimmer"));
    // "Dimmer" reacts to pressed and released rather than clicked, so one sequence goes out when
    // the button goes down and another when it comes up.
    connect(dim, &QPushButton::pressed, this, &TGlo2P::dimmerPressed);
    connect(dim, &QPushButton::released, this, &TGlo2P::dimmerReleased);
    layout->addWidget(dim, 4, 1);
    return group;
}

QGroupBox* TGlo2P::buildDirect() {
    auto* group = new QGroupBox(QStringLiteral("Test Directe sturing"), pageArea());
    group->setObjectName(QStringLiteral("gbDirect"));
    auto* layout = new QHBoxLayout(group);
    // The edit starts at the default level, matching the spin box value set just below.
    m_level = new QLineEdit(QString::number(kDimmerDefaultLevel), group);
    m_level->setObjectName(QStringLiteral("edDirect"));
    m_level->setMaximumWidth(50);
    // The up-down control steps the edit; what is sent is the edit's text, checked.
    m_levelUpDown = new QSpinBox(group);
    m_levelUpDown->setObjectName(QStringLiteral("udDirect"));
    m_levelUpDown->setRange(0, kDimmerMaxLevel);
    m_levelUpDown->setValue(kDimmerDefaultLevel);
    m_levelUpDown->setButtonSymbols(QSpinBox::UpDownArrows);
    // Kept to 22 px so that only the arrows of the spin box show beside the edit.
    m_levelUpDown->setMaximumWidth(22);
    // The link goes one way only: typing in the edit leaves the spin box value as it was, so the
    // next arrow click replaces the typed text.
    connect(m_levelUpDown, &QSpinBox::valueChanged, this,
            [this](int value) { m_level->setText(QString::number(value)); });
    QPushButton* send = makeButton(group, QStringLiteral("btnDirect"), QStringLiteral("Stuur"));
    connect(send, &QPushButton::clicked, this, &TGlo2P::sendLevel);
    layout->addWidget(m_level);
    layout->addWidget(m_levelUpDown);
    layout->addWidget(new QLabel(QStringLiteral("%"), group));
    layout->addWidget(send);
    layout->addStretch(1);
    return group;
}

// The extra menu item fills the three timer fields with their defaults.
void TGlo2P::buildMenus() {
    QAction* defaults = addExtraItem(QStringLiteral("mDefaultTimers"),
                                     QStringLiteral("Gebruik standaardwaardes voor "
                                                    "timerinstellingen"));
    connect(defaults, &QAction::triggered, this, &TGlo2P::useDefaultTimers);
}

QString TGlo2P::oldDataCaption() const {
    return QStringLiteral("Oude dimmer data invoegen");
}

// ---------------------------------------------------------------------------------------
// Operations

void TGlo2P::progTimers() {
    // The captions are paired by index with m_timerEdits, which buildTimers() fills with exactly
    // three edits in this order.
    const char* names[] = {"Kortdruktijd", "Dimsnelheid", "Recordsnelheid"};
    QList<std::pair<QString, QString>> fields;
    for (int i = 0; i < m_timerEdits.size(); ++i)
        fields.append({QString::fromLatin1(names[i]), m_timerEdits[i]->text()});
    // If any timer value fails the check, its error is shown and nothing is posted or sent.
    if (const auto values = fieldValues(fields); !values) {
        showWarning(values.errorText());
        return;
    }
    // The member is posted before programming, and a failed post stops here. The slots sent are
    // taken from memberToChange(), not from member().
    if (!postMember())
        return;
    if (const auto m = memberToChange())
        commander().sendSequence(programSlots(*m, dimmerTimerSlots(*m)));
}

void TGlo2P::useDefaultTimers() {
    if (!member())
        return;
    // The defaults go straight into the members table as ModInfo1..3 and are posted; the bound
    // edits show them through the binder.
    const int defaults[] = {kDimmerDefaultPushTime, kDimmerDefaultDimSpeed,
                            kDimmerDefaultRecordSpeed};
    for (int i = 0; i < 3; ++i)
        members()->setValue(QStringLiteral("ModInfo%1").arg(i + 1), defaults[i]);
    postMember();
}

void TGlo2P::testMood(int mood) {
    // A mood test needs only the member's group.
    if (const auto m = member())
        commander().sendSequence(moodTest(m->group(), mood));
}

void TGlo2P::record() {
    if (const auto m = member())
        commander().sendSequence(moodRecord(m->group()));
}

void TGlo2P::dimmerPressed() {
    // dimmerPressed() and dimmerReleased() each build their sequence from the whole member.
    if (const auto m = member())
        commander().sendSequence(dimmerPress(*m));
}

void TGlo2P::dimmerReleased() {
    if (const auto m = member())
        commander().sendSequence(dimmerRelease(*m));
}

void TGlo2P::sendLevel() {
    const auto m = memberToChange();
    if (!m)
        return;
    // dimmerLevel() checks the edit's text and gives either the telegrams or an error text. On an
    // error the warning is shown and nothing is sent.
    const auto telegrams = dimmerLevel(*m, QStringLiteral("Stuur"), m_level->text());
    if (!telegrams) {
        showWarning(telegrams.errorText());
        return;
    }
    commander().sendSequence(*telegrams);
}

} // namespace zvr::modules
