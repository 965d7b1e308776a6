/*
 * Shows and edits the touchscreen displays of a panel member. Each display gets a tab over a
 * 16-row slice of the action table, and the settings box is filled by readDisplay when a tab is
 * chosen; it is enabled only from then on. page() reads the box back into a DisplayPage. Choosing
 * a location or text screen passes that page through chooseLocation or chooseTextScreen and shows
 * only the place fields again, so the rest stays as typed. Picking a sensor stores the regime's
 * row, opens the target lookup and leaves m_pickRegime set, and showPickedSensor clears it once
 * the row holds an action. Saving stores the page, saves the table and sends the display's
 * positions to the module.
 */
#include "panel/ui/gpn_disp_window.h"

#include "bus/sender.h"
#include "common/window_id.h"
#include "data/column_names.h"
#include "data/table.h"
#include "members/action_handover.h"
#include "members/lookup_filters.h"
#include "members/lookup_modes.h"
#include "modules/module_tables.h"
#include "panel/panel_buttons.h"
#include "panel/panel_memory.h"
#include "panel/panel_settings.h"
#include "panel/ui/gpn_knop_window.h"
#include "panel/ui/panel_records_offer.h"
#include "panel/ui/panel_window_parts.h"
#include "platform/platform.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>

namespace zvr::panel {

namespace {

// Makes a line edit with the given object name, read-only state and maximum width, 44 pixels
// unless a width is given.
QLineEdit* valueField(QWidget* parent, const QString& name, bool readOnly, int width = 44) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    edit->setMaximumWidth(width);
    return edit;
}

// The view keeps 16 action rows from the display's first row: if that row were 17, the filter
// would keep ActionNr 17..32.
QString displayView(int display) {
    const int b = displayFirstRow(display);
    return QStringLiteral("ActionNr >= %1 and ActionNr <= %2").arg(b).arg(b + 15);
}

} // namespace

// The layout is built before the signals are connected, so the settings box and regime controls
// exist when any handler runs.
TGPNDisp::TGPNDisp(modules::ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *modules::moduleTypeFor(WindowId::GPNDisp), parent) {
    setObjectName(QStringLiteral("GPNDisp"));
    setWindowTitle(QStringLiteral("Touchscreen"));
    if (auto* box = qobject_cast<QGroupBox*>(testGroup()))
        box->setTitle(QStringLiteral("Test de module"));
    // Controls that do nothing for a display are there, but disabled.
    parameterGroup()->setEnabled(false);
    parameterGroup()->hide();
    actionGroup()->hide();
    readOutPanel()->hide();
    buildLayout();
    // The target lookup writes the sensor picked into the regime's sensor row.
    if (actions())
        connect(actions(), &data::Table::rowChanged, this, [this] {
            // rowChanged fires for any change in the action table. Nothing happens unless a sensor
            // pick is pending, and showPickedSensor also waits until the regime row holds an
            // action.
            if (m_pickRegime != 0)
                showPickedSensor();
        });

    extraMenu()->setTitle(QStringLiteral("&Opties"));
    QAction* editor = addExtraItem(QStringLiteral("mEditor"), QStringLiteral("Editor openen"));
    connect(editor, &QAction::triggered, this, [this] {
        // A failure to open the image editor only gives a warning.
        if (const Status s = openImageEditor(this->context()); !s)
            showWarning(s.errorText());
    });
}

void TGPNDisp::buildLayout() {
    // The page area's layout is taken to be a vertical box layout; the settings box goes below the
    // tabs.
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    m_settings = buildSettingsBox();
    QList<Page> pages;
    // Each display page is named Disp1, Disp2, … and filtered to its own 16 rows.
    for (int n = 1; n <= kDisplays; ++n)
        pages.append({QStringLiteral("Disp%1").arg(n), {}, {}, NoControls, displayView(n), 0});
    QTabBar* tabs = addPages(QStringLiteral("tcDisp"), pages, Page{{}, {}, {}, NoControls, {}, 0});
    tabs->setExpanding(false);
    area->addWidget(m_settings);

    // The activation, the test keys and the row's "Bewaren" beside the members: the window
    // fits a laptop's screen.
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("pnlSide"));
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    // The activation box hands over whether a text or graphic screen was chosen and its number,
    // and Activate sends the matching code.
    column->addWidget(makeActivationBox(side, [this](bool text, int n) { Activate(text, n); }));
    auto* lower = new QHBoxLayout;
    lower->addWidget(buildTestBox(side));
    auto* buttons = new QVBoxLayout;
    QPushButton* save = makeButton(side, QStringLiteral("btnBewaren"), QStringLiteral("Bewaren"));
    save->setToolTip(QStringLiteral("Bewaar de instellingen en de sensoren"));
    connect(save, &QPushButton::clicked, this, &TGPNDisp::BewarenRow);
    QPushButton* insert =
        makeButton(side, QStringLiteral("btnDataInvoegen"), QStringLiteral("Data invoegen..."));
    // The insert button is shown disabled and has no handler.
    insert->setEnabled(false);
    buttons->addWidget(save);
    buttons->addWidget(insert);
    buttons->addStretch(1);
    lower->addLayout(buttons);
    column->addLayout(lower);
    column->addStretch(1);
    // The side column goes into the first body row that holds the member group. If no row holds
    // it, the column is placed in no layout.
    for (int i = 0; i < bodyLayout()->count(); ++i) {
        auto* row = qobject_cast<QBoxLayout*>(bodyLayout()->itemAt(i)->layout());
        if (row && row->indexOf(memberGroup()) >= 0) {
            row->addWidget(side);
            break;
        }
    }
    // The box keeps its place (the window opens at the size it needs) but waits for a display.
    m_settings->setEnabled(false);
}

QGroupBox* TGPNDisp::buildSettingsBox() {
    auto* box = new QGroupBox(QStringLiteral("Instellingen voor display"), pageArea());
    box->setObjectName(QStringLiteral("gbSettings"));
    auto* grid = new QGridLayout(box);
    m_active = new QCheckBox(QStringLiteral("Display actief?"), box);
    m_active->setObjectName(QStringLiteral("cbDisplayActive"));
    grid->addWidget(buildLocationBox(box), 0, 0);
    grid->addWidget(buildRegimeBox(box, 1), 0, 1);
    grid->addWidget(buildRegimeBox(box, 2), 0, 2);
    grid->addWidget(buildKeysBox(box), 1, 0);
    grid->addWidget(buildSensorPlaceBox(box), 1, 1);
    // Whether "Bewaren" writes the display or erases it, beside it.
    auto* store = new QVBoxLayout;
    store->addStretch(1);
    store->addWidget(m_active, 0, Qt::AlignRight);
    QPushButton* save =
        makeButton(box, QStringLiteral("btnBewarenDisplay"), QStringLiteral("Bewaren"));
    connect(save, &QPushButton::clicked, this, &TGPNDisp::BewarenDisplay);
    store->addWidget(save, 0, Qt::AlignRight);
    grid->addLayout(store, 1, 2);
    return box;
}

QGroupBox* TGPNDisp::buildLocationBox(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("Locatie op het scherm"), parent);
    box->setObjectName(QStringLiteral("gbLocation"));
    auto* grid = new QGridLayout(box);
    m_location = new QComboBox(box);
    m_location->setObjectName(QStringLiteral("cbLocation"));
    // The items follow the order of displayLocations(), and the combo index is what DisplayPage
    // stores as the location.
    for (const DisplayLocationPlaces& l : displayLocations())
        m_location->addItem(l.name);
    // QComboBox::activated fires only on a user's choice, so setting the index in showPlaces does
    // not call ChooseLocation again.
    connect(m_location, &QComboBox::activated, this, &TGPNDisp::ChooseLocation);
    m_textScreen = new QComboBox(box);
    m_textScreen->setObjectName(QStringLiteral("cbTextScreen"));
    // Only the eight shown text screens are offered: index 0..7 stands for screens 1..8.
    for (int t = 1; t <= 8; ++t)
        m_textScreen->addItem(QStringLiteral("Tekst scherm %1").arg(t));
    connect(m_textScreen, &QComboBox::activated, this, &TGPNDisp::ChooseTextScreen);
    m_standardLocation = new QCheckBox(QStringLiteral("Standaardlocatie gebruiken"), box);
    m_standardLocation->setObjectName(QStringLiteral("cbStandardLocation"));
    m_standardLocation->setChecked(true);
    m_standardLocation->setEnabled(false);
    grid->addWidget(m_location, 0, 0, 1, 2);
    grid->addWidget(m_textScreen, 0, 2, 1, 2);
    // page() and showPlaces() rely on this order: display bank, position and screen, then the
    // measured value's three.
    const char* names[] = {"edDispBank", "edDispPos", "edDispScreen",
                           "edMeasBank", "edMeasPos", "edMeasScreen"};
    for (int i = 0; i < 6; ++i)
        m_places[i] = valueField(box, QString::fromLatin1(names[i]), true);
    grid->addWidget(new QLabel(QStringLiteral("Display"), box), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Gemeten waarde"), box), 2, 0);
    for (int i = 0; i < 6; ++i)
        grid->addWidget(m_places[i], 1 + i / 3, 1 + i % 3);
    grid->addWidget(m_standardLocation, 3, 0, 1, 4);
    return box;
}

QGroupBox* TGPNDisp::buildRegimeBox(QWidget* parent, int regime) {
    auto* box = new QGroupBox(QStringLiteral("Regime %1").arg(regime), parent);
    box->setObjectName(QStringLiteral("gbRegime%1").arg(regime));
    auto* grid = new QGridLayout(box);
    // Regime 1 or 2 picks the controls at index 0 or 1.
    RegimeControls& c = m_regimes[regime - 1];
    c.description = valueField(box, QStringLiteral("edDescription%1").arg(regime), false, 100);
    c.description->setMaxLength(kDescriptionLength);
    c.setValue = new QSpinBox(box);
    c.setValue->setObjectName(QStringLiteral("sbSetValue%1").arg(regime));
    // The spin box clamps any value given to it, including a stored value that converts to 0.
    c.setValue->setRange(kMinSetValue, kMaxSetValue);
    c.heating = new QRadioButton(QStringLiteral("Verwarmen"), box);
    c.heating->setObjectName(QStringLiteral("rbHeating%1").arg(regime));
    c.cooling = new QRadioButton(QStringLiteral("Koelen"), box);
    c.cooling->setObjectName(QStringLiteral("rbCooling%1").arg(regime));
    // Heating and cooling share the box as their parent, so Qt keeps them exclusive; heating is
    // the choice until a page is shown.
    c.heating->setChecked(true);
    grid->addWidget(new QLabel(QStringLiteral("Omschrijving"), box), 0, 0);
    grid->addWidget(c.description, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ingestelde waarde"), box), 1, 0);
    grid->addWidget(c.setValue, 1, 1);
    grid->addWidget(c.heating, 2, 0);
    grid->addWidget(c.cooling, 2, 1);

    auto* link = new QGroupBox(QStringLiteral("Maak de link met de sensor"), box);
    link->setObjectName(QStringLiteral("gbLink%1").arg(regime));
    auto* l = new QGridLayout(link);
    // The sensor fields are read-only: they are filled only by showPickedSensor or a page that is
    // read.
    c.group = valueField(link, QStringLiteral("edSensorGroup%1").arg(regime), true, 36);
    c.address = valueField(link, QStringLiteral("edSensorAddress%1").arg(regime), true, 36);
    c.name = valueField(link, QStringLiteral("edSensorName%1").arg(regime), true, 140);
    l->addWidget(new QLabel(QStringLiteral("Groep"), link), 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Adres"), link), 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Naam"), link), 0, 2);
    l->addWidget(c.group, 1, 0);
    l->addWidget(c.address, 1, 1);
    l->addWidget(c.name, 1, 2);
    QPushButton* choose = makeButton(link, QStringLiteral("btnSensor%1").arg(regime),
                                     QStringLiteral("Kies sensor..."));
    // The regime is captured by value, so each button picks for its own regime.
    connect(choose, &QPushButton::clicked, this, [this, regime] { ChooseSensor(regime); });
    l->addWidget(choose, 2, 0, 1, 3);
    grid->addWidget(link, 3, 0, 1, 2);
    return box;
}

QGroupBox* TGPNDisp::buildKeysBox(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("Drukknoppen voor bediening"), parent);
    box->setObjectName(QStringLiteral("gbKeys"));
    auto* row = new QHBoxLayout(box);
    m_keysScreen = new QComboBox(box);
    m_keysScreen->setObjectName(QStringLiteral("cbKeysScreen"));
    // Sixteen graphic screens: index 0..15 is passed on as screen 1..16 in StandardKeys.
    for (int g = 1; g <= 16; ++g)
        m_keysScreen->addItem(QStringLiteral("Grafisch scherm %1").arg(g));
    // Choosing a keys screen applies the chosen text screen again.
    connect(m_keysScreen, &QComboBox::activated, this,
            [this] { ChooseTextScreen(m_textScreen->currentIndex()); });
    QPushButton* keys = makeButton(box, QStringLiteral("btnStandardKeys"),
                                   QStringLiteral("Drukkpn op standaardlokatie"));
    connect(keys, &QPushButton::clicked, this, &TGPNDisp::StandardKeys);
    row->addWidget(m_keysScreen);
    row->addWidget(keys);
    return box;
}

QGroupBox* TGPNDisp::buildSensorPlaceBox(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("Positie van de sensor"), parent);
    box->setObjectName(QStringLiteral("gbSensorPlace"));
    auto* grid = new QGridLayout(box);
    const char* names[] = {"edSensorBank", "edSensorPos", "edSensorScreen"};
    const char* captions[] = {"Bank", "Positie", "Scherm"};
    for (int i = 0; i < 3; ++i) {
        // Unlike the display places, the sensor place can be typed; SensorOnStandardPlace can also
        // fill it.
        m_sensorPlace[i] = valueField(box, QString::fromLatin1(names[i]), false);
        grid->addWidget(new QLabel(QString::fromLatin1(captions[i]), box), 0, i);
        grid->addWidget(m_sensorPlace[i], 1, i);
    }
    QPushButton* standard = makeButton(box, QStringLiteral("btnSensorStandard"),
                                       QStringLiteral("Sensor op standaardlocatie"));
    connect(standard, &QPushButton::clicked, this, &TGPNDisp::SensorOnStandardPlace);
    m_sensorActive = new QCheckBox(QStringLiteral("Sensor actief?"), box);
    m_sensorActive->setObjectName(QStringLiteral("cbSensorActive"));
    // The box cannot be ticked by hand; BewarenDisplay only unticks it when an inactive display is
    // saved.
    m_sensorActive->setEnabled(false);
    grid->addWidget(standard, 2, 0, 1, 2);
    grid->addWidget(m_sensorActive, 2, 2);
    return box;
}

QGroupBox* TGPNDisp::buildTestBox(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("Testknoppen"), parent);
    box->setObjectName(QStringLiteral("gbTestKeys"));
    auto* grid = new QGridLayout(box);
    const char* names[] = {"btnTestRegime1", "btnTestRegime2", "btnTestUp", "btnTestDown",
                           "btnTestSetting"};
    const QString captions[] = {QStringLiteral("Regime 1"), QStringLiteral("Regime 2"),
                                QStringLiteral("+0,5°C"), QStringLiteral("-0,5°C"),
                                QStringLiteral("Instelling")};
    // Five disabled test keys with no handlers, in rows of three: indexes 0..2 in row 0, 3..4 in
    // row 1.
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = makeButton(box, QString::fromLatin1(names[i]), captions[i]);
        b->setEnabled(false);
        grid->addWidget(b, i / 3, i % 3);
    }
    return box;
}

// --- Choosing a panel and a display ---------------------------------------------------------

bool TGPNDisp::offerDefaultRows() {
    const auto m = member();
    // Without a member nothing is offered and the answer is false.
    return m && offerPanelRecords(context(), *this, m->member.memberId);
}

void TGPNDisp::memberChanged(const modules::ModuleMember& m) {
    // Records left half made by a creation that stopped are completed before anything is read.
    completePanelRecords(context(), *this, m.member.memberId);
    // Another panel's display is read; the same panel shown again keeps what was typed.
    if (std::exchange(m_pageOf, m.member.memberId) != m.member.memberId || currentPage() < 0)
        showPage(currentPage() < 0 ? 0 : currentPage());
}

void TGPNDisp::showEvent(QShowEvent* event) {
    TModuleWindow::showEvent(event);
    // The switch rows the display keys go into are saved before they are read again.
    if (data::Table* buttons = context().data.projectTable(QStringLiteral("cdsGPNBut"));
        buttons && buttons->isOpen()) {
        if (const Status s = context().store.saveTable(buttons); !s)
            showWarning(s.errorText());
    }
    // The page is read again only when a tab is chosen (or another panel): a window shown
    // again, after a minimise too, keeps what was typed in it.
}

void TGPNDisp::changeEvent(QEvent* event) {
    TModuleWindow::changeEvent(event);
    // Back from the target lookup: the regime shows the sensor picked; the rest of the box
    // stays as typed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() &&
        m_pickRegime != 0)
        showPickedSensor();
}

void TGPNDisp::pageChosen(int index) {
    const auto m = member();
    // The tab index is 0-based and the display number is index + 1.
    if (!m || index < 0 || !actions())
        return;
    m_settings->setTitle(QStringLiteral("Instellingen voor display %1").arg(index + 1));
    // The box shows the display as stored, which replaces anything typed on the previous tab.
    showDisplayPage(readDisplay(*actions(), m->member.memberId, index + 1));
    m_settings->setEnabled(true);
}

// --- The settings box -----------------------------------------------------------------------

DisplayPage TGPNDisp::page() const {
    // Collects the box as it stands; the set value goes over as a decimal string and heating as
    // the heating button's state.
    DisplayPage p;
    p.active = m_active->isChecked();
    p.location = m_location->currentIndex();
    p.displayBank = m_places[0]->text();
    p.displayPosition = m_places[1]->text();
    p.displayScreen = m_places[2]->text();
    p.measuredBank = m_places[3]->text();
    p.measuredPosition = m_places[4]->text();
    p.measuredScreen = m_places[5]->text();
    p.textScreen = m_textScreen->currentIndex();
    p.keysScreen = m_keysScreen->currentIndex();
    for (int r = 0; r < 2; ++r) {
        const RegimeControls& c = m_regimes[r];
        DisplayRegime& g = p.regimes[r];
        g.description = c.description->text();
        g.setValue = QString::number(c.setValue->value());
        g.heating = c.heating->isChecked();
        g.sensorGroup = c.group->text();
        g.sensorAddress = c.address->text();
        g.sensorName = c.name->text();
    }
    return p;
}

// Shows only the places, the location and the text screen, so the regimes and the keys screen keep
// what was typed.
void TGPNDisp::showPlaces(const DisplayPage& p) {
    const QString values[] = {p.displayBank,  p.displayPosition,  p.displayScreen,
                              p.measuredBank, p.measuredPosition, p.measuredScreen};
    for (int i = 0; i < 6; ++i)
        m_places[i]->setText(values[i]);
    m_location->setCurrentIndex(p.location);
    m_textScreen->setCurrentIndex(p.textScreen);
}

void TGPNDisp::showDisplayPage(const DisplayPage& p) {
    // Fills the whole box from a stored page; both radio buttons are set so that cooling is shown
    // when heating is false.
    m_active->setChecked(p.active);
    showPlaces(p);
    m_keysScreen->setCurrentIndex(p.keysScreen);
    for (int r = 0; r < 2; ++r) {
        const RegimeControls& c = m_regimes[r];
        const DisplayRegime& g = p.regimes[r];
        c.description->setText(g.description);
        c.setValue->setValue(g.setValue.toInt());
        c.heating->setChecked(g.heating);
        c.cooling->setChecked(!g.heating);
        c.group->setText(g.sensorGroup);
        c.address->setText(g.sensorAddress);
        c.name->setText(g.sensorName);
    }
}

void TGPNDisp::ChooseLocation(int location) {
    // The whole page is read so that chooseLocation can use the current values, but only the
    // places are shown again.
    DisplayPage p = page();
    chooseLocation(p, location);
    showPlaces(p);
}

void TGPNDisp::ChooseTextScreen(int textScreen) {
    DisplayPage p = page();
    chooseTextScreen(p, textScreen);
    showPlaces(p);
}

void TGPNDisp::SensorOnStandardPlace() {
    // QStringList::value gives an empty string past the list's end, so a shorter list empties the
    // fields it does not fill.
    const QStringList place = sensorDefaultPlace(page());
    for (int i = 0; i < 3; ++i)
        m_sensorPlace[i]->setText(place.value(i));
}

void TGPNDisp::ChooseSensor(int regime) {
    const auto m = member();
    if (!m || !actions() || display() < 1)
        return;
    // The regime's sensor row lies 7 rows per regime past the display's first row: regime 1 is
    // first + 7 and regime 2 is first + 14, both inside the display's 16 rows.
    const int row = displayFirstRow(display()) + 7 * regime;
    // The row is switched on before the lookup; if that store fails, no lookup is opened and no
    // pick is pending.
    if (const Status s = modules::storeMemberRow(*actions(), m->member.memberId, row,
                                                 {{data::column::On_Off, true}});
        !s) {
        showWarning(s.errorText());
        return;
    }
    // The cursor is put on the regime row so that the lookup writes the picked sensor there.
    actions()->locate(data::column::ActionNr, row);
    m_pickRegime = regime;
    showLookup(members::kLookupModeTargetOnly,
               members::lookupCategory(members::LookupCategory::ThermostatSensors).filter);
}

void TGPNDisp::showPickedSensor() {
    // It runs only while m_pickRegime names a regime (1 or 2), which both callers check first.
    const int regime = m_pickRegime;
    const auto m = member();
    if (!m || !actions() || display() < 1)
        return;
    const int row = displayFirstRow(display()) + 7 * regime;
    const QList<modules::ActionRow> rows = displayRows(*actions(), m->member.memberId, row, row);
    if (rows.isEmpty() || rows.first().actionId.isEmpty())
        return; // not picked yet
    m_pickRegime = 0;
    // The sensor's name comes from the row found by member and action number through the
    // cdsGPNDispIndex key.
    const data::RowId id =
        actions()->findKey(QStringLiteral("cdsGPNDispIndex"), {m->member.memberId, row});
    const RegimeControls& c = m_regimes[regime - 1];
    c.group->setText(QString::number(rows.first().agr));
    c.address->setText(QString::number(rows.first().aad));
    c.name->setText(actions()->rowValue(id, QStringLiteral("AName")).toString());
}

// --- Keys -----------------------------------------------------------------------------------

void TGPNDisp::StandardKeys() {
    const auto m = member();
    if (!m || display() < 1)
        return;
    if (m_location->currentIndex() < 0) {
        showWarning(QStringLiteral("Kies eerst de locatie op het scherm."));
        return;
    }
    // The display screen number is 3 + display, so display 1 goes as 4. An open keys window is
    // told this number too.
    const int dispsch = 3 + display();
    if (auto* knop = qobject_cast<TGPNKnop*>(
            context().findWindow ? context().findWindow(WindowId::GPNKnop) : nullptr))
        knop->setDispsch(dispsch);
    data::Table* buttons = context().data.projectTable(QStringLiteral("cdsGPNBut"));
    if (!buttons)
        return;
    // The switch rows as their file holds them, pending rows written first.
    if (const Status s = modules::reloadActionTable(context().store, *buttons); !s) {
        showWarning(s.errorText());
        return;
    }
    // The keys screen index + 1 gives graphic screen 1..16, and the location index is mapped by
    // keysLocationOf.
    if (const Status s =
            standardDisplayKeys(*buttons, m->member.memberId, m_keysScreen->currentIndex() + 1,
                                keysLocationOf(m_location->currentIndex()), dispsch);
        !s) {
        showWarning(s.errorText());
        return;
    }
    if (const Status s = context().store.saveTable(buttons); !s)
        showWarning(s.errorText());
}

// --- Saving and programming -----------------------------------------------------------------

void TGPNDisp::BewarenDisplay() {
    // memberToChange is used here, where the rest of the window uses member.
    const auto m = memberToChange();
    if (!m || !actions() || display() < 1)
        return;
    // The monitor is cleared before the module is written.
    clearMonitor();
    const DisplayPage p = page();
    // Saving an inactive display erases it, so the user is asked first; No leaves everything
    // unchanged.
    if (!p.active) {
        if (context().platform.showMessage(MessageKind::Warning, kEraseDisplayQuestion,
                                           MessageButtons::YesNo) != MessageAnswer::Yes)
            return;
        m_sensorActive->setChecked(false);
    }
    if (const Status s = storeDisplay(*actions(), m->member.memberId, display(), p); !s) {
        showWarning(s.errorText());
        return;
    }
    // A failed save only gives a warning: the positions are still read from the stored rows and
    // sent.
    if (const Status s = context().store.saveTable(actions()); !s)
        showWarning(s.errorText());
    const auto positions = displayPositions(*actions(), m->member.memberId, display());
    if (!positions) {
        showWarning(positions.errorText());
        return;
    }
    commander().sendSequence(writePositions(m->group(), m->address(), *positions));
}

void TGPNDisp::BewarenRow() {
    const auto m = memberToChange();
    const auto row = currentRow();
    if (!m || !row)
        return;
    // Sends only the current row's position to the module; the table is not stored or saved here.
    commander().sendSequence(writePositions(m->group(), m->address(), {displayRowPosition(*row)}));
}

void TGPNDisp::Activate(bool text, int screen) {
    const auto m = member();
    const auto code = text ? textScreenCode(screen) : graphicScreenCode(screen);
    // Without a member, or a screen that has no code, nothing is sent and the monitor is left as
    // it is.
    if (!m || !code)
        return;
    clearMonitor();
    commander().sendSequence(activateScreen(m->group(), m->address(), *code));
}

} // namespace zvr::panel
