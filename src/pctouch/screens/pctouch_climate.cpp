/*
 * Drives the thermostats: the constructor builds the widgets and starts a one-second timer whose
 * tick re-chooses the current thermostat once a pending set-point refresh falls due. Choosing a
 * thermostat loads its comfort temperatures and the shared comfort names, points `m_display` at
 * its group and address, arms the `CheckVal` wait and asks its status. Reports come back through
 * `writeField`, which feeds `m_display` and colours the signal bar, and through `runOperation`,
 * whose `ShowTemp` fills the readings and then asks the heating state under an armed `askVW` wait.
 * The save actions store first and only then program the module or refresh the screen; a failed
 * store stops there.
 */
#include "pctouch/screens/pctouch_climate.h"

#include "bus/interpreter.h"
#include "data/table.h"
#include "pctouch/ui/touch_ui_support.h"
#include "platform/platform.h"
#include "project/member_commands.h"
#include "project/project_store.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace zvr::pctouch {

namespace {

// Passed to each name edit as its maximum length, so a comfort name can hold at most 8 characters.
constexpr int kNameLength = 8;
// Shown in the four comfort spinners until a thermostat is chosen; index i fills `seComfort` i+1,
// and `chooseThermostat` overwrites them with the member's stored values.
constexpr double kStartValues[] = {12, 22, 17, 17};
constexpr double kDirectStart = 17;

// The spinners work on a half-degree grid (5.0 to 40.0, step 0.5, one decimal), which matches the
// doubled integers the module uses: 21.5 becomes 43 on save and 43 becomes 21.5 on load. With
// wrapping, stepping up from 40.0 goes back to 5.0.
QDoubleSpinBox* spinner(QWidget* parent, const QString& name, double value) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setRange(5.0, 40.0);
    s->setSingleStep(0.5);
    s->setDecimals(1);
    s->setWrapping(true);
    s->setValue(value);
    s->setMinimumHeight(40);
    return s;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// The layout is built before the timer starts, so `tick` always finds the widgets in place. The
// timer runs for the whole life of the screen, whether it is shown or not.
TPCTouchHVQ::TPCTouchHVQ(const SubScreenContext& context, QWidget* parent)
    : TouchSubScreen(context, SubScreen::Climate, u"TPCTouchHVQ"_s, parent),
      m_interpreter(context.interpreter) {
    setWindowTitle(u"Thermostaat"_s);
    buildLayout();
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TPCTouchHVQ::tick);
    m_timer->start();
}

// Removes every read-back wait this screen registered with the router as owner; this is skipped
// when the interpreter is already gone.
TPCTouchHVQ::~TPCTouchHVQ() {
    if (m_interpreter)
        m_interpreter->router().unregisterOwner(this);
}

void TPCTouchHVQ::buildLayout() {
    auto* grid = new QGridLayout(body());
    // The readings, in the signal bar.
    m_signal = new QFrame(body());
    m_signal->setObjectName(u"pnlSignal"_s);
    m_signal->setAutoFillBackground(true);
    // The bar starts black; `writeField` later turns it blue or red.
    setSignalColour(u"black"_s);
    auto* readings = new QGridLayout(m_signal);
    readings->addWidget(label(m_signal, u"lblTempCaption"_s, u"Temp.:"_s), 0, 0);
    m_temp = label(m_signal, u"lblTemp"_s);
    readings->addWidget(m_temp, 0, 1);
    readings->addWidget(label(m_signal, u"lblSettingCaption"_s, u"Instelling:"_s), 1, 0);
    m_setting = label(m_signal, u"lblSetting"_s);
    readings->addWidget(m_setting, 1, 1);
    readings->addWidget(label(body(), u"lblComfortCaption"_s, u"Comfort:"_s), 2, 0);
    m_comfort = label(body(), u"lblComfort"_s);
    readings->addWidget(m_comfort, 2, 1);
    grid->addWidget(m_signal, 0, 0, 1, 2);

    auto* comfortBox = new QGroupBox(u"Selecteer een comfort"_s, body());
    comfortBox->setObjectName(u"gbSelectComfort"_s);
    auto* comfortLayout = new QHBoxLayout(comfortBox);
    m_selector = new QComboBox(comfortBox);
    m_selector->setObjectName(u"cbComfort"_s);
    m_selector->setMinimumHeight(40);
    // Every user input on this screen calls `resetLastPressed`, so that touching a control counts
    // as activity.
    connect(m_selector, &QComboBox::activated, this, [this] { resetLastPressed(); });
    auto* startComfortButton = makeButton(comfortBox, u"btnStartComfort"_s, u"Start"_s);
    connect(startComfortButton, &QPushButton::clicked, this, &TPCTouchHVQ::startComfort);
    comfortLayout->addWidget(m_selector, 1);
    comfortLayout->addWidget(startComfortButton);
    grid->addWidget(comfortBox, 1, 0);

    auto* directBox = new QGroupBox(u"Selecteer een directe waarde"_s, body());
    directBox->setObjectName(u"gbSelectDirect"_s);
    auto* directLayout = new QHBoxLayout(directBox);
    m_direct = spinner(directBox, u"seDirect"_s, kDirectStart);
    connect(m_direct, &QDoubleSpinBox::valueChanged, this, [this] { resetLastPressed(); });
    auto* startDirectButton = makeButton(directBox, u"btnStartDirect"_s, u"Start"_s);
    connect(startDirectButton, &QPushButton::clicked, this, &TPCTouchHVQ::startDirect);
    directLayout->addWidget(m_direct, 1);
    directLayout->addWidget(startDirectButton);
    grid->addWidget(directBox, 1, 1);

    auto* settings = new QGroupBox(u"Comfortinstellingen"_s, body());
    settings->setObjectName(u"gbComforts"_s);
    auto* settingsLayout = new QGridLayout(settings);
    // The labels and spinners are appended in the same order, so index i in `m_comfortLabels`,
    // `m_comfortSpins` and `m_nameEdits` always refers to comfort i+1; `fillComfortNames`,
    // `chooseThermostat` and `saveComforts` rely on that.
    for (int i = 0; i < 4; ++i) {
        m_comfortLabels << label(settings, u"lblComfort%1"_s.arg(i + 1));
        m_comfortSpins << spinner(settings, u"seComfort%1"_s.arg(i + 1), kStartValues[i]);
        connect(m_comfortSpins.last(), &QDoubleSpinBox::valueChanged, this,
                [this] { resetLastPressed(); });
        settingsLayout->addWidget(m_comfortLabels.last(), 0, i);
        settingsLayout->addWidget(m_comfortSpins.last(), 1, i);
    }
    auto* store = makeButton(settings, u"btnSaveComforts"_s, u"Sla de comforts op"_s);
    connect(store, &QPushButton::clicked, this, &TPCTouchHVQ::saveComforts);
    auto* change = makeButton(settings, u"btnChangeNames"_s, u"Wijzig de omschrijvingen"_s);
    connect(change, &QPushButton::clicked, this, &TPCTouchHVQ::changeNames);
    settingsLayout->addWidget(store, 2, 0, 1, 2);
    settingsLayout->addWidget(change, 2, 2, 1, 2);
    grid->addWidget(settings, 2, 0, 1, 2);

    // The names' group lies over the comfort settings.
    m_namesGroup = new QGroupBox(u"Geef een omschrijving voor de comforts"_s, body());
    m_namesGroup->setObjectName(u"gbComfortNames"_s);
    auto* namesLayout = new QGridLayout(m_namesGroup);
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(m_namesGroup);
        edit->setObjectName(u"edComfort%1"_s.arg(i + 1));
        edit->setMaxLength(kNameLength);
        edit->setToolTip(u"Geef een eigen omschrijving aan de comforts"_s);
        connect(edit, &QLineEdit::textEdited, this, [this] { resetLastPressed(); });
        m_nameEdits << edit;
        namesLayout->addWidget(edit, 0, i);
    }
    auto* saveNamesButton =
        makeButton(m_namesGroup, u"btnSaveNames"_s, u"Bewaar de comfort omschrijvingen"_s);
    connect(saveNamesButton, &QPushButton::clicked, this, &TPCTouchHVQ::saveNames);
    auto* keyboard = makeButton(m_namesGroup, u"btnNamesKeyboard"_s, u"Toetsenbord"_s);
    auto* closeNames = makeButton(m_namesGroup, u"btnCloseNames"_s, u"Sluiten"_s);
    namesLayout->addWidget(saveNamesButton, 1, 0, 1, 2);
    namesLayout->addWidget(keyboard, 1, 2);
    namesLayout->addWidget(closeNames, 1, 3);
    // The names group shares the settings' grid cell (row 2, two columns) and stays hidden until
    // `changeNames` shows and raises it above the settings.
    grid->addWidget(m_namesGroup, 2, 0, 1, 2);
    m_namesGroup->hide();
    // Every use of `m_keyboards` checks it for null first.
    m_keyboards = makeKeyboards(this, {142, 215}, {742, 215});
    connect(keyboard, &QPushButton::clicked, this, [this] {
        if (!m_keyboards)
            return;
        m_keyboards->setVisible(!m_keyboards->isVisible());
        m_keyboards->raise();
    });
    connect(closeNames, &QPushButton::clicked, this, [this] {
        m_namesGroup->hide();
        if (m_keyboards)
            m_keyboards->hide();
    });
    // Must run last, because it needs both `m_selector` and `m_comfortLabels`. On this first fill
    // the empty combo reports index -1, which `qMax` turns into 0.
    grid->setRowStretch(3, 1);
    fillComfortNames();
}

QString TPCTouchHVQ::noMemberMessage() const {
    return u"Er is geen thermostaten beschikbaar in deze installatie."_s;
}

// The first thermostat in the column becomes the chosen one.
void TPCTouchHVQ::columnBuilt(const QList<MemberButton>& buttons) {
    chooseThermostat(buttons.first().memberId);
}

// Besides the colour, the style sheet keeps all the labels white. The `signalColour` property
// records the current colour name so that it can be read back from the widget.
void TPCTouchHVQ::setSignalColour(const QString& colour) {
    m_signal->setStyleSheet(
        u"#pnlSignal { background: %1; } QLabel { color: white; }"_s.arg(colour));
    m_signal->setProperty("signalColour", colour);
}

// The selector is rebuilt as entry 0 "no comfort" followed by the four names, so entry n is
// comfort n. The index is saved before `clear()` and restored afterwards, so a rename keeps the
// same comfort selected. `QStringList::value` still yields four entries when the store holds fewer
// names.
void TPCTouchHVQ::fillComfortNames() {
    const QStringList& names = context().store.comfortTexts();
    const int at = m_selector->currentIndex();
    m_selector->clear();
    m_selector->addItem(u"Geen comfort geselecteerd."_s);
    for (int i = 0; i < 4; ++i) {
        m_selector->addItem(names.value(i));
        m_comfortLabels[i]->setText(names.value(i));
    }
    m_selector->setCurrentIndex(qMax(0, at));
    m_display.setComfortNames(names);
}

// Wait names combine the object name and the flag, e.g. "TPCTouchHVQ.CheckVal". An existing wait
// is reused only when this screen owns it; otherwise a new one is registered. Without an
// interpreter this returns null, and every caller checks for that.
bus::ReadBackWait* TPCTouchHVQ::wait(const QString& flag) {
    if (!m_interpreter)
        return nullptr;
    bus::ReadBackRouter& router = m_interpreter->router();
    const QString name = objectName() + u'.' + flag;
    if (bus::ReadBackWait* w = router.wait(name); w && w->owner() == this)
        return w;
    return router.registerWait(name, this);
}

// `setClickBut` runs before `chooseMember`, so `tick` and `saveNames` retry the same MemberID even
// when the choice fails. Stored comfort values are halved for display, e.g. 44 becomes 22.0. The
// `QSignalBlocker` keeps `valueChanged` from calling `resetLastPressed`.
void TPCTouchHVQ::chooseThermostat(const QString& memberId) {
    setClickBut(memberId);
    if (!chooseMember(members(), SubScreen::Climate, memberId))
        return;
    reloadModuleTable();
    const auto m = member();
    if (!m)
        return;
    // `SetComforts`: the comfort temperatures from the member's fields. Put there, not typed:
    // only the user's own touch on a spinner counts as input for the idle count.
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker quiet(m_comfortSpins[i]);
        m_comfortSpins[i]->setValue(m->modInfo(i + 1) / 2.0);
    }
    members().setActiveIndex(u"cdsMembersIndexMember"_s);
    markButton(memberId);
    fillComfortNames();
    m_display.chooseSensor(m->group(), m->address());
    // `CheckVal` stays armed: the thermostat's reports keep the screen current.
    if (bus::ReadBackWait* w = wait(u"CheckVal"_s))
        w->arm();
    commander().SendStatus(m->member);
}

// Every field is passed on to `m_display`. Only `edAskVW` changes the bar: 16 makes it blue, 48
// makes it red, and any other value leaves the colour as it was.
void TPCTouchHVQ::writeField(const QString& field, int value) {
    m_display.writeField(field, value);
    if (field != QLatin1String("edAskVW"))
        return;
    if (value == 16)
        setSignalColour(u"blue"_s);
    else if (value == 48)
        setSignalColour(u"red"_s);
}

// Any operation other than `ShowTemp` is ignored.
void TPCTouchHVQ::runOperation(const QString& operation) {
    if (operation == QLatin1String("ShowTemp"))
        ShowTemp();
}

// Expiry needs no action here; `chooseThermostat` arms the waits again whenever it runs.
void TPCTouchHVQ::readBackExpired(const QString&) {}

// `showTemp` yields nothing until the display has a reading, and then nothing is updated or sent.
// The direct spinner takes the measured value in half degrees (43 becomes 21.5), and its signals
// are blocked so the update does not count as input. The selector is moved only when the comfort
// number falls within its entries, where 0 is the "no comfort" entry. After that the heating state
// is asked under an armed `askVW` wait.
void TPCTouchHVQ::ShowTemp() {
    const auto reading = m_display.showTemp(QLocale());
    const auto m = member();
    if (!reading || !m)
        return;
    m_temp->setText(reading->temperature);
    {
        const QSignalBlocker quiet(m_direct);
        m_direct->setValue(reading->temperatureHalfDegrees / 2.0);
    }
    m_setting->setText(reading->setPoint);
    m_comfort->setText(reading->comfort);
    if (reading->comfortNumber >= 0 && reading->comfortNumber < m_selector->count())
        m_selector->setCurrentIndex(reading->comfortNumber);
    m_display.stateAsked();
    if (bus::ReadBackWait* w = wait(u"askVW"_s))
        w->arm();
    commander().SendDS(m->member, bus::kHeatingStateCode);
}

// Sends the selector's index as the comfort number, so index 0 sends the "no comfort" entry.
void TPCTouchHVQ::startComfort() {
    resetLastPressed();
    if (const auto m = member())
        send(modules::comfortCommand(*m, m_selector->currentIndex()));
}

// The refresh starts from the platform's current time in milliseconds, and `tick` re-chooses the
// thermostat once `m_refresh` reports that it is due.
void TPCTouchHVQ::startDirect() {
    resetLastPressed();
    const auto m = member();
    if (!m)
        return;
    send(modules::directSetPoint(*m, m_direct->value()));
    m_refresh.start(context().platform.now().toMSecsSinceEpoch());
}

// Uses the platform clock rather than the timer's own timing, so the refresh follows
// `context().platform.now()`.
void TPCTouchHVQ::tick() {
    if (m_refresh.due(context().platform.now().toMSecsSinceEpoch()))
        chooseThermostat(clickBut());
}

// The spinner values are doubled and rounded before storing, e.g. 17.5 becomes 35. If the store
// fails, the failure is reported and nothing is sent. The member is read again after the store,
// and the comforts page is programmed before `startComfort` sends the selector's current comfort.
void TPCTouchHVQ::saveComforts() {
    resetLastPressed();
    if (!member())
        return;
    QList<int> half;
    for (QDoubleSpinBox* s : std::as_const(m_comfortSpins))
        half << qRound(s->value() * 2);
    // The chosen thermostat's row, by its MemberID: not whatever member is current.
    QList<std::pair<QString, QVariant>> fields;
    for (const auto& [field, value] : modules::comfortFields(half))
        fields.append({field, value});
    if (const Status s = project::storeMemberFieldsOfId(members(), clickBut(), fields); !s) {
        reportFailure(context().platform, s);
        return;
    }
    const auto m = member();
    if (!m)
        return;
    send(modules::thermostatPageProgram(*m, modules::ClimatePage::Comforts, {}));
    // Lets pending events be handled between the page program and the comfort command.
    QCoreApplication::processEvents();
    startComfort();
}

// The edits are always refilled from the store, so edits that were never saved are dropped each
// time the group opens.
void TPCTouchHVQ::changeNames() {
    resetLastPressed();
    const QStringList& names = context().store.comfortTexts();
    for (int i = 0; i < 4; ++i)
        m_nameEdits[i]->setText(names.value(i));
    m_namesGroup->show();
    m_namesGroup->raise();
}

// Names are saved in edit order, which is comfort order. On failure the group stays open with the
// edits intact. On success the selector and labels are refreshed, and the thermostat is chosen
// again so its waits are re-armed and its status asked again.
void TPCTouchHVQ::saveNames() {
    resetLastPressed();
    QStringList names;
    for (QLineEdit* e : std::as_const(m_nameEdits))
        names << e->text();
    if (const Status s = context().store.saveComfortTexts(names); !s) {
        reportFailure(context().platform, s);
        return;
    }
    fillComfortNames();
    m_namesGroup->hide();
    if (m_keyboards)
        m_keyboards->hide();
    chooseThermostat(clickBut());
}

} // namespace zvr::pctouch
