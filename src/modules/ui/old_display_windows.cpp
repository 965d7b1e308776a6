/*
 * Implements two older display windows, a thermostat display and a music display, on a common
 * base. TOldDisplayBase builds the "link" box that shows the group, address and name of a linked
 * member, and registers a hand-over receiver so that a member picked in the lookup is shown there.
 * It also hides the generic module controls and lets an "Extra" item show the raw action rows.
 * Each subclass fills its page from memberRows() in readPage and saves through storeAndProgram,
 * which stores row writes and then programs only the rows within a slot range. TOldDisplay adds
 * regime tabs, a deviation choice and test buttons; TOldDisplayM adds the seven music texts.
 */
#include "modules/ui/old_display_windows.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "members/lookup_filters.h"
#include "members/lookup_modes.h"
#include "modules/display_text.h"
#include "modules/member_module.h"
#include "modules/module_tables.h"
#include "modules/slot_image.h"
#include "project/project_data.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

namespace zvr::modules {

namespace {

// fitHeight uses this design height while the action grid is visible; the next constant applies
// when it is hidden.
constexpr int kHeightWithRows = 650;
constexpr int kHeightWithoutRows = 350;

const QString kDescriptionHint =
    QStringLiteral("Geef een omschrijving. Max 8 karakters. Lege plekken opvullen met spaties.");

// Builds a display-text edit capped at kDisplayLineLength characters. A fixed-width font makes
// space padding line up as it will on the display.
QLineEdit* makeTextEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(kDisplayLineLength);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setToolTip(kDescriptionHint);
    edit->setMaximumWidth(110);
    return edit;
}

// Builds a link-box label with a minimum width so short values such as "0" keep their column.
QLabel* linkLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setMinimumWidth(30);
    return l;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TOldDisplayBase

TOldDisplayBase::TOldDisplayBase(ModuleWindowContext& context, WindowId window, int lookupMode,
                                 const QString& linkButton, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(window), parent), m_lookupMode(lookupMode) {
    m_linkBox = new QGroupBox(QStringLiteral("Maak de link met de sensor"), pageArea());
    m_linkBox->setObjectName(QStringLiteral("gbLink"));
    auto* g = new QGridLayout(m_linkBox);
    g->addWidget(new QLabel(QStringLiteral("Groep"), m_linkBox), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Adres"), m_linkBox), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Naam"), m_linkBox), 0, 2);
    m_linkGroup = linkLabel(m_linkBox, QStringLiteral("lblLinkGr"), QStringLiteral("0"));
    m_linkAddress = linkLabel(m_linkBox, QStringLiteral("lblLinkAd"), QStringLiteral("0"));
    m_linkName = linkLabel(m_linkBox, QStringLiteral("lblLinkName"), QStringLiteral("-"));
    g->addWidget(m_linkGroup, 1, 0);
    g->addWidget(m_linkAddress, 1, 1);
    g->addWidget(m_linkName, 1, 2);
    // The hidden, read-only edit holds the linked member's id; linkedMemberId reads it back, and
    // showLink sets it.
    m_linkId = new QLineEdit(m_linkBox);
    m_linkId->setObjectName(QStringLiteral("edLinkMemberID"));
    m_linkId->setReadOnly(true);
    m_linkId->hide();
    m_linkMissing = linkLabel(m_linkBox, QStringLiteral("lblLinkMissing"),
                              QStringLiteral("De gelinkte member staat niet meer in het project."));
    m_linkMissing->setWordWrap(true);
    m_linkMissing->hide();
    g->addWidget(m_linkMissing, 2, 0, 1, 3);
    // The button's object name depends on the lookup mode: the thermostat mode gives
    // "btnInsertSensor", and any other mode gives "btnInsertAmplifier".
    QPushButton* insert = makeButton(m_linkBox,
                                     lookupMode == members::kLookupModeOldThermostat
                                         ? QStringLiteral("btnInsertSensor")
                                         : QStringLiteral("btnInsertAmplifier"),
                                     linkButton);
    connect(insert, &QPushButton::clicked, this, &TOldDisplayBase::insertLink);
    g->addWidget(insert, 3, 0, 1, 3);
    g->setColumnStretch(2, 1);

    if (context.handOver) {
        // The receiver may be called after this window is destroyed, so the QPointer lets the
        // callback skip a deleted window.
        QPointer<TOldDisplayBase> self(this);
        context.handOver->setTargetReceiver(lookupMode,
                                            [self](const members::PickedMember& picked) {
                                                if (self)
                                                    self->showLink(picked.memberId);
                                            });
    }
    m_dataBase = addExtraItem(QStringLiteral("mDataBase"), QStringLiteral("DataBase"));
    m_dataBase->setCheckable(true);
    connect(m_dataBase, &QAction::toggled, this, &TOldDisplayBase::showDataBase);

    // The raw rows are looked at, never edited here; the displays have no parameters.
    parameterGroup()->hide();
    // The generic insert, erase, program and row-test controls are hidden because the displays
    // save through their own buttons.
    for (QWidget* w : {static_cast<QWidget*>(insertButton()), static_cast<QWidget*>(eraseButton()),
                       static_cast<QWidget*>(progActionButton()),
                       static_cast<QWidget*>(progModuleButton()), rowTestGroup()})
        w->hide();
    // The action grid starts hidden; the "DataBase" item shows it.
    actionGroup()->hide();
}

QString TOldDisplayBase::linkedMemberId() const {
    return m_linkId->text();
}

void TOldDisplayBase::showLink(const QString& memberId) {
    m_linkId->setText(memberId);
    // A blank or whitespace-only id skips the lookup. It shows group 0, address 0 and "-", with no
    // missing-member note. A non-blank id that the project does not contain shows the same values
    // with the note visible.
    const auto found =
        memberId.trimmed().isEmpty() ? std::nullopt : context().data.project().findMember(memberId);
    m_linkGroup->setText(QString::number(found ? found->group : 0));
    m_linkAddress->setText(QString::number(found ? found->address : 0));
    m_linkName->setText(found ? found->name : QStringLiteral("-"));
    m_linkMissing->setVisible(!found && !memberId.trimmed().isEmpty());
}

void TOldDisplayBase::insertLink() {
    const auto m = member();
    if (!m || !usableActions())
        return;
    // The link row stores the display's own member id with On_Off set to true. On failure, the
    // warning is shown and no lookup opens.
    if (const Status s = storeMemberRow(*actions(), m->member.memberId, linkRow(),
                                        {{QStringLiteral("On_Off"), true}});
        !s) {
        showWarning(s.errorText());
        return;
    }
    // The grid is moved to the link row before the lookup opens.
    actions()->locate(QStringLiteral("ActionNr"), linkRow());
    const members::LookupCategory category = m_lookupMode == members::kLookupModeOldThermostat
                                                 ? members::LookupCategory::ThermostatSensors
                                                 : members::LookupCategory::Amplifiers;
    // The lookup uses the same mode the constructor's receiver was registered under. The filter
    // matches that mode: thermostat sensors or amplifiers.
    showLookup(m_lookupMode, members::lookupCategory(category).filter);
}

void TOldDisplayBase::showDataBase(bool shown) {
    {
        // Blocking signals stops setChecked from emitting toggled again, which would re-enter this
        // slot when it is called directly.
        const QSignalBlocker block(m_dataBase);
        m_dataBase->setChecked(shown);
    }
    actionGroup()->setVisible(shown);
    fitHeight();
}

void TOldDisplayBase::fitHeight() {
    // The design's height, or more where the content needs it (the grid shows its rows), within
    // the screen.
    resize(width(), actionGroup()->isVisible() ? kHeightWithRows : kHeightWithoutRows);
    resize(width(), openingSize().height());
}

QList<ActionRow> TOldDisplayBase::memberRows() const {
    // Returns an empty list when there is no usable action table or no member, so readers of the
    // rows handle that case as "nothing stored".
    if (!usableActions() || !member())
        return {};
    return rowsInView(*actions());
}

void TOldDisplayBase::storeAndProgram(const QList<RowWrite>& writes, const SlotRange& programmed) {
    const auto m = memberToChange();
    if (!m || !usableActions())
        return;
    // The monitor is cleared before anything is stored.
    clearMonitor();
    // A failed store shows its error and programs nothing.
    if (const Status s = storeRowWrites(*actions(), m->member.memberId, writes); !s) {
        showWarning(s.errorText());
        return;
    }
    // The rows are read again after storing, and only those within the given slot range are
    // programmed.
    commander().sendSequence(programRows(type(), *m, rowsWithin(memberRows(), programmed)));
}

// Any change of member reloads the page from that member's rows.
void TOldDisplayBase::memberChanged(const ModuleMember&) {
    readPage();
}

QString TOldDisplayBase::oldDataCaption() const {
    return QStringLiteral("Oude data uit logische database invoegen");
}

// ---------------------------------------------------------------------------------------
// TOldDisplay

TOldDisplay::TOldDisplay(ModuleWindowContext& context, QWidget* parent)
    : TOldDisplayBase(context, WindowId::OldDisplay, members::kLookupModeOldThermostat,
                      QStringLiteral("Sensor invoegen..."), parent) {
    setObjectName(QStringLiteral("OldDisplay"));
    setWindowTitle(QStringLiteral("Thermostaat Display"));
    buildLayout();
    m_testItem = addExtraItem(QStringLiteral("mTestButtons"), QStringLiteral("Testknoppen"));
    m_testItem->setCheckable(true);
    connect(m_testItem, &QAction::toggled, this, &TOldDisplay::showTests);
    resize(900, 350);
}

void TOldDisplay::buildLayout() {
    // static_cast assumes the page area's layout is a QVBoxLayout; the music display makes the
    // same assumption.
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    auto* top = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    m_tabs = new QTabBar(pageArea());
    m_tabs->setObjectName(QStringLiteral("tbRegime"));
    for (int k = 1; k <= kOldDisplayRegimes; ++k)
        m_tabs->addTab(QStringLiteral("Reg%1").arg(k));
    // Tab index i selects regime i + 1, so the first tab is regime 1.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) { chooseRegime(i + 1); });
    left->addWidget(m_tabs);

    m_regimeBox = new QGroupBox(QStringLiteral("Regime1"), pageArea());
    m_regimeBox->setObjectName(QStringLiteral("gbRegime"));
    auto* g = new QGridLayout(m_regimeBox);
    m_description = makeTextEdit(m_regimeBox, QStringLiteral("edDescription"));
    g->addWidget(new QLabel(QStringLiteral("Omschrijving"), m_regimeBox), 0, 0);
    g->addWidget(m_description, 0, 1);
    m_setValue = new QSpinBox(m_regimeBox);
    m_setValue->setObjectName(QStringLiteral("seSetValue"));
    m_setValue->setRange(kSetValueMin, kSetValueMax);
    m_setValue->setValue(16);
    m_setValue->setToolTip(QStringLiteral("Streefwaarde invullen (1-40)"));
    g->addWidget(new QLabel(QStringLiteral("Streefwaarde"), m_regimeBox), 1, 0);
    g->addWidget(m_setValue, 1, 1);
    m_heating = new QCheckBox(QStringLiteral("Verwarmen"), m_regimeBox);
    m_heating->setObjectName(QStringLiteral("cbHeating"));
    m_heating->setChecked(true);
    m_cooling = new QCheckBox(QStringLiteral("Koelen"), m_regimeBox);
    m_cooling->setObjectName(QStringLiteral("cbCooling"));
    // These two handlers keep at most one of heating and cooling checked: ticking one unticks the
    // other. Unticking the checked box by hand can still leave both unticked.
    connect(m_heating, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_cooling->setChecked(false);
    });
    connect(m_cooling, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_heating->setChecked(false);
    });
    g->addWidget(m_heating, 2, 0);
    g->addWidget(m_cooling, 2, 1);
    // The link box spans rows 0 to 3 in the third column, beside the regime fields.
    g->addWidget(linkBox(), 0, 2, 4, 1);
    QPushButton* save =
        makeButton(m_regimeBox, QStringLiteral("btnSaveRegime"), QStringLiteral("Bewaren"));
    connect(save, &QPushButton::clicked, this, &TOldDisplay::SaveRegime);
    g->addWidget(save, 3, 0, 1, 2);
    left->addWidget(m_regimeBox);
    top->addLayout(left);

    auto* deviation =
        new QGroupBox(QStringLiteral("Afwijkijng display (per 0,5\u00B0C)"), pageArea());
    deviation->setObjectName(QStringLiteral("gbDeviation"));
    auto* d = new QVBoxLayout(deviation);
    m_deviation = new QComboBox(deviation);
    m_deviation->setObjectName(QStringLiteral("cbDeviation"));
    m_deviation->addItems(deviationItems());
    m_deviation->setCurrentText(QStringLiteral("0"));
    m_deviation->setToolTip(
        QStringLiteral("Geef de afwijking die deze display moet tonen (-3 tot 3)"));
    d->addWidget(m_deviation);
    QPushButton* saveDeviation =
        makeButton(deviation, QStringLiteral("btnSaveDeviation"), QStringLiteral("Bewaren"));
    connect(saveDeviation, &QPushButton::clicked, this, &TOldDisplay::SaveDeviation);
    d->addWidget(saveDeviation);
    d->addStretch(1);
    top->addWidget(deviation);
    top->addStretch(1);
    area->addLayout(top);

    m_tests = new QGroupBox(QStringLiteral("TestFuncties"), pageArea());
    m_tests->setObjectName(QStringLiteral("gbTestFuncties"));
    auto* t = new QGridLayout(m_tests);
    int i = 0;
    for (const OldDisplayTest& test : oldDisplayTests()) {
        QPushButton* b = makeButton(m_tests, test.name, test.caption);
        b->setToolTip(test.hint);
        const int code = test.code;
        // The code is captured by value so that each button sends its own test code.
        connect(b, &QPushButton::clicked, this, [this, code] { sendTest(code); });
        // The test buttons fill a grid six wide: the seventh button (i = 6) goes to row 1, column
        // 0.
        t->addWidget(b, i / 6, i % 6);
        ++i;
    }
    m_testValue = new QSpinBox(m_tests);
    m_testValue->setObjectName(QStringLiteral("seTestSetValue"));
    m_testValue->setRange(kTestSetValueMin, kTestSetValueMax);
    m_testValue->setValue(20);
    QPushButton* testValue =
        makeButton(m_tests, QStringLiteral("btnTestSetValue"), QStringLiteral("Test streefwaarde"));
    testValue->setToolTip(QStringLiteral("Zend een streefwaarde"));
    connect(testValue, &QPushButton::clicked, this, &TOldDisplay::TestSetValue);
    // The test set-value controls go on row 2, below the test buttons.
    t->addWidget(m_testValue, 2, 0);
    t->addWidget(testValue, 2, 1);
    m_tests->hide();
    area->addWidget(m_tests);
}

void TOldDisplay::chooseRegime(int regime) {
    // Out-of-range regimes are ignored, leaving the current regime and page unchanged.
    if (regime < 1 || regime > kOldDisplayRegimes)
        return;
    m_regime = regime;
    {
        // Blocking the tab bar stops currentChanged from calling chooseRegime again while the tab
        // is synced.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(regime - 1);
    }
    m_regimeBox->setTitle(QStringLiteral("Regime%1").arg(regime));
    readPage();
}

void TOldDisplay::readPage() {
    // Without a member, the edits keep what they show.
    if (!member())
        return;
    clearMonitor();
    const QList<ActionRow> rows = memberRows();
    showDeviation(deviationItemOf(rows));
    const Regime r = regimeOf(rows, m_regime);
    m_description->setText(r.description);
    // A stored set value outside 5 to 35 is shown as it is (the up-down reaches it);
    // "Bewaren" refuses it rather than storing another.
    m_setValue->setRange(qMin(kSetValueMin, r.setValue), qMax(kSetValueMax, r.setValue));
    m_setValue->setValue(r.setValue);
    (r.cooling ? m_cooling : m_heating)->setChecked(true);
    showLink(r.sensorId);
}

void TOldDisplay::SaveRegime() {
    // Every value checked before the first row is stored.
    const auto regime = typedRegime(m_description->text(), m_setValue->cleanText(),
                                    regimeCooling(m_heating->isChecked()), linkedMemberId());
    if (!regime) {
        showWarning(regime.errorText());
        return;
    }
    // Only the rows of the chosen regime are programmed.
    storeAndProgram(regimeWrites(m_regime, *regime), regimeRows(m_regime));
}

void TOldDisplay::showDeviation(const QString& item) {
    // Any items beyond the standard list, added earlier for an out-of-list stored value, are
    // removed first so they do not pile up.
    while (m_deviation->count() > deviationItems().size())
        m_deviation->removeItem(m_deviation->count() - 1);
    // Shown as stored; "Bewaren" refuses an item that is not in the list.
    if (m_deviation->findText(item) < 0)
        m_deviation->addItem(item);
    m_deviation->setCurrentText(item);
}

void TOldDisplay::SaveDeviation() {
    const auto writes = deviationWrites(m_deviation->currentText());
    if (!writes) {
        showWarning(writes.errorText());
        return;
    }
    // Only the deviation row is programmed, as the range from kDeviationRow to itself.
    storeAndProgram(*writes, {kDeviationRow, kDeviationRow});
}

void TOldDisplay::sendTest(int code) {
    // Each test sends a read request carrying that button's code to the member to change.
    if (const auto m = memberToChange())
        commander().sendSequence(readRequest(*m, code));
}

void TOldDisplay::TestSetValue() {
    if (const auto m = member())
        commander().sendSequence(displaySetValueTest(*m, m_testValue->value()));
}

void TOldDisplay::showTests(bool shown) {
    {
        const QSignalBlocker block(m_testItem);
        m_testItem->setChecked(shown);
    }
    m_tests->setVisible(shown);
    // No refit happens while the window is hidden.
    if (isVisible())
        fitHeight();
}

// ---------------------------------------------------------------------------------------
// TOldDisplayM

TOldDisplayM::TOldDisplayM(ModuleWindowContext& context, QWidget* parent)
    : TOldDisplayBase(context, WindowId::OldDisplayM, members::kLookupModeOldMusicDisplay,
                      QStringLiteral("Versterker invoegen..."), parent) {
    setObjectName(QStringLiteral("OldDisplayM"));
    setWindowTitle(QStringLiteral("Muziek Display"));
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    auto* top = new QHBoxLayout;
    top->addWidget(linkBox());
    auto* texts = new QGroupBox(QStringLiteral("Teksten"), pageArea());
    texts->setObjectName(QStringLiteral("gbTexts"));
    auto* g = new QGridLayout(texts);
    const QStringList names = {QStringLiteral("edUit"),     QStringLiteral("edKanaal1"),
                               QStringLiteral("edKanaal2"), QStringLiteral("edKanaal3"),
                               QStringLiteral("edKanaal4"), QStringLiteral("edVolOp"),
                               QStringLiteral("edVolAf")};
    // The texts are laid out four per column pair: text i goes to row i % 4, with its label in
    // column 2 * (i / 4). For example, text 5 goes to row 1, label in column 2, edit in column 3.
    // That leaves row 3, column 3 free for "Bewaren".
    for (int i = 0; i < kOldMusicTexts; ++i) {
        QLineEdit* edit = makeTextEdit(texts, names[i]);
        g->addWidget(new QLabel(oldMusicTextCaption(i), texts), i % 4, 2 * (i / 4));
        g->addWidget(edit, i % 4, 2 * (i / 4) + 1);
        m_texts << edit;
    }
    QPushButton* save = makeButton(texts, QStringLiteral("btnSave"), QStringLiteral("Bewaren"));
    connect(save, &QPushButton::clicked, this, &TOldDisplayM::Save);
    g->addWidget(save, 3, 3);
    top->addWidget(texts);
    top->addStretch(1);
    area->addLayout(top);
    resize(900, 350);
}

void TOldDisplayM::readPage() {
    if (!member())
        return;
    const MusicDisplayPage page = musicDisplayOf(memberRows());
    // value(i) yields an empty string for any text the stored rows do not provide, so missing
    // texts clear their edits.
    for (int i = 0; i < kOldMusicTexts; ++i)
        m_texts[i]->setText(page.texts.value(i));
    showLink(page.amplifierId);
}

void TOldDisplayM::Save() {
    MusicDisplayPage page;
    page.amplifierId = linkedMemberId();
    // The texts are collected in edit order, which is the order the names list and readPage use.
    for (QLineEdit* edit : std::as_const(m_texts))
        page.texts << edit->text();
    // The page is checked before anything is stored; a failure shows a warning and saves nothing.
    if (const Status s = checkMusicDisplayPage(page); !s) {
        showWarning(s.errorText());
        return;
    }
    storeAndProgram(musicDisplayWrites(page), kOldMusicProgrammed);
}

} // namespace zvr::modules
