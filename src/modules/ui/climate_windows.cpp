/*
 * Builds two module windows on top of TModuleWindow. THVQ lets a radio button pick one of four
 * function pages. Each page shows its own groups, the action grid and "Prog". Edits are bound to
 * "ModInfo<n>" member columns, and "Prog" checks and stores the typed values before it sends a
 * program sequence. Replies from the interpreter flow into m_display, and ShowTemp then asks for
 * the heating state. THVW programs six display texts and a sensor link and a relay link; it keeps
 * each in the action row that rowAt positions the shared actions() cursor on before each read or
 * write.
 */
#include "modules/ui/climate_windows.h"

#include "bus/sequences.h"
#include "data/table.h"
#include "data/ui/table_binder.h"
#include "members/lookup_filters.h"
#include "members/lookup_modes.h"
#include "modules/sensor_module.h"
#include "modules/slot_image.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace zvr::modules {

namespace {

// Builds the member column name for field n, so 5 gives "ModInfo5". The binder and storeChecked
// both use it, so an edit and the value stored for the same field number land in one column.
QString modInfo(int n) {
    return QStringLiteral("ModInfo%1").arg(n);
}

// What the display window says when the row that keeps what a button sends is missing.
QString missingRowText(int slot) {
    // Only shown by ProgText and ProgLink when rowAt finds no row. Both return before any sequence
    // goes out, which is why the text says nothing was sent.
    return QStringLiteral("Er is geen rij %1 voor deze display; er is niets verzonden.").arg(slot);
}

// A read-only, hidden edit found by its object name. It holds values the user doesn't type, such
// as the interpreter's fields and linked member IDs, and the given parent owns it.
QLineEdit* hiddenField(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->hide();
    return edit;
}

QLabel* unit(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

} // namespace

// ---------------------------------------------------------------------------------------
// THVQ

THVQ::THVQ(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::HVQ), parent) {
    setWindowTitle(QStringLiteral("HVQ"));
    buildLayout();
    // The live fields the interpreter writes go to the display's core.
    for (const char* field :
         {"edValMsb", "edValLsb", "edSettMsb", "edSettLsb", "edValGr", "edValAd"}) {
        // The name is captured by value, so each handler writes its own field. For example, a
        // reply for "edValLsb" calls m_display.writeField("edValLsb", value).
        const QString name = QString::fromLatin1(field);
        onReply(name, [this, name](int value) { m_display.writeField(name, value); });
    }
    // The answer to the "askVW" question that ShowTemp sends arrives here. It is recorded in the
    // display core first, so askVW() already holds the new state when it is shown.
    onReply(QStringLiteral("edAskVW"), [this](int value) {
        m_display.stateAnswered(value);
        showHeatingState(m_display.askVW());
    });
    // Ticking parameter box 3 relabels the extra-power unit at once. Without that box, the unit is
    // only refreshed on show and on member change.
    if (QCheckBox* minutes = parameterBox(3))
        connect(minutes, &QCheckBox::toggled, this, &THVQ::updateExtraUnit);
    QAction* touch =
        addExtraItem(QStringLiteral("mShowTouch"), QStringLiteral("Weergave in PCTouchscreen"));
    // m_touch is created hidden in buildLayout, and this menu item is the only place that shows
    // it.
    connect(touch, &QAction::triggered, this, [this] { m_touch->show(); });
    resize(1280, 720);
}

// Registers the edit under its field number in m_fieldEdits. storeChecked reads typed text by
// number from there, so every number it is given must have been created through here.
QLineEdit* THVQ::fieldEdit(QWidget* parent, const QString& name, int n) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(50);
    memberBinder()->bind(edit, modInfo(n));
    m_fieldEdits.insert(n, edit);
    return edit;
}

// One group per comfort n (1..4), appended in order so list index n-1 belongs to comfort n;
// buildLayout indexes m_comfortGroups[0..3]. The comfort edit is not bound: SetComforts fills it
// from m_comfVal and Prog reads it back.
QGroupBox* THVQ::buildComfort(int n) {
    auto* group = new QGroupBox(QStringLiteral("Comfort%1").arg(n), pageArea());
    group->setObjectName(QStringLiteral("gbComf%1").arg(n));
    auto* g = new QGridLayout(group);
    QLabel* name = makeLabel(group, QStringLiteral("lblComf%1").arg(n));
    g->addWidget(name, 0, 0, 1, 3);
    auto* edit = new QLineEdit(group);
    edit->setObjectName(QStringLiteral("edC%1").arg(n));
    edit->setMaximumWidth(50);
    g->addWidget(edit, 1, 0);
    g->addWidget(unit(group, QStringLiteral("°C")), 1, 1);
    QPushButton* go = makeButton(group, QStringLiteral("btnGo%1").arg(n), QStringLiteral("Go"));
    go->setMaximumWidth(40);
    connect(go, &QPushButton::clicked, this, [this, n] { Go(n); });
    g->addWidget(go, 1, 2);
    // The comfort names are changed from the groups' pop-up menu.
    group->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* change = new QAction(QStringLiteral("Wijzig de comfortnamen"), group);
    change->setObjectName(QStringLiteral("mChangeComfortNames%1").arg(n));
    connect(change, &QAction::triggered, this, &THVQ::showComfortNames);
    group->addAction(change);
    m_comfortNames << name;
    m_comfortEdits << edit;
    m_comfortGroups << group;
    return group;
}

// Three settings rows: a caption, a bound edit for fields 5, 9 and 10, and a unit. row++ in the
// last cell moves to the next line after each triple, and "Prog instellingen" sits beside the
// first row.
QGroupBox* THVQ::buildSettings() {
    auto* settings = new QGroupBox(QStringLiteral("Instellingen"), pageArea());
    settings->setObjectName(QStringLiteral("gbSettings"));
    auto* s = new QGridLayout(settings);
    const struct {
        const char* caption;
        const char* name;
        int field;
        const char* unitText;
    } fields[] = {{"Meetvertraging", "edDelay", 5, "Sec"},
                  {"Afwijking negatief", "edNegDev", 9, "0,5°C"},
                  {"Afwijking positief", "edPosDev", 10, "0,5°C"}};
    int row = 0;
    for (const auto& f : fields) {
        // fromUtf8 keeps the "°" in the captions and units intact.
        s->addWidget(new QLabel(QString::fromUtf8(f.caption), settings), row, 0);
        s->addWidget(fieldEdit(settings, QString::fromLatin1(f.name), f.field), row, 1);
        s->addWidget(unit(settings, QString::fromUtf8(f.unitText)), row++, 2);
    }
    QPushButton* progSettings = makeButton(settings, QStringLiteral("btnProgSettings"),
                                           QStringLiteral("Prog instellingen"));
    connect(progSettings, &QPushButton::clicked, this, &THVQ::ProgSettings);
    s->addWidget(progSettings, 0, 3);
    return settings;
}

void THVQ::buildLayout() {
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    auto* top = new QHBoxLayout;

    auto* choose = new QGroupBox(QStringLiteral("Functie"), pageArea());
    choose->setObjectName(QStringLiteral("gbFunction"));
    auto* c = new QGridLayout(choose);
    const QStringList captions = {QStringLiteral("Comforts"), QStringLiteral("Extra vermogen"),
                                  QStringLiteral("Minimum Alarm"), QStringLiteral("Maximum Alarm")};
    const QStringList names = {QStringLiteral("rbComforts"), QStringLiteral("rbExtra"),
                               QStringLiteral("rbMinAlarm"), QStringLiteral("rbMaxAlarm")};
    // The caption and name lists hold four entries each. The radios are laid out two per row: i=2
    // goes to row 1, column 0, which leaves row 2 free for "Prog".
    for (int i = 0; i < kClimatePages; ++i) {
        auto* radio = new QRadioButton(captions[i], choose);
        radio->setObjectName(names[i]);
        connect(radio, &QRadioButton::clicked, this,
                [this, i] { choosePage(static_cast<ClimatePage>(i)); });
        c->addWidget(radio, i / 2, i % 2);
        m_pageRadios << radio;
    }
    top->addWidget(choose);

    auto* functions = new QHBoxLayout;
    for (int n = 1; n <= 4; ++n)
        functions->addWidget(buildComfort(n));
    // The optional unitLabel out-parameter hands back the unit label. Only the extra-power group
    // asks for it, so updateExtraUnit can switch it between timer units.
    const auto valueGroup = [this](const QString& caption, const QString& name, const QString& edit,
                                   int field, const QString& unitText, QLabel** unitLabel) {
        auto* group = new QGroupBox(caption, pageArea());
        group->setObjectName(name);
        auto* l = new QHBoxLayout(group);
        l->addWidget(fieldEdit(group, edit, field));
        QLabel* u = unit(group, unitText);
        if (unitLabel)
            *unitLabel = u;
        l->addWidget(u);
        l->addStretch(1);
        return group;
    };
    m_extra = valueGroup(QStringLiteral("Extra vermogen"), QStringLiteral("gbExtra"),
                         QStringLiteral("edExtra"), 6, QStringLiteral("Sec"), &m_extraUnit);
    m_minAlarm = valueGroup(QStringLiteral("Minimum Alarm"), QStringLiteral("gbMinAlarm"),
                            QStringLiteral("edMinAlarm"), 7, QStringLiteral("°C"), nullptr);
    m_maxAlarm = valueGroup(QStringLiteral("Maximum Alarm"), QStringLiteral("gbMaxAlarm"),
                            QStringLiteral("edMaxAlarm"), 8, QStringLiteral("°C"), nullptr);
    functions->addWidget(m_extra);
    functions->addWidget(m_minAlarm);
    functions->addWidget(m_maxAlarm);
    // "Prog" sits in the function box but is also listed among every page's widgets below, so it
    // belongs to each page.
    QPushButton* prog = makeButton(choose, QStringLiteral("btnProg"), QStringLiteral("Prog"));
    connect(prog, &QPushButton::clicked, this, &THVQ::Prog);
    c->addWidget(prog, 2, 0, 1, 2);
    top->addLayout(functions, 1);
    top->addWidget(buildSettings());

    m_actual = new QGroupBox(QStringLiteral("Actuele waarde"), pageArea());
    m_actual->setObjectName(QStringLiteral("gbActual"));
    auto* a = new QGridLayout(m_actual);
    m_showTemp = makeLabel(m_actual, QStringLiteral("lblShowTemp"));
    m_showComfort = makeLabel(m_actual, QStringLiteral("lblShowComfort"));
    m_showComf = makeLabel(m_actual, QStringLiteral("lblShowComf"));
    m_showVW = makeLabel(m_actual, QStringLiteral("lblShowVW"));
    const std::pair<const char*, QLabel*> shown[] = {{"Temp.:", m_showTemp},
                                                     {"Instelling:", m_showComfort},
                                                     {"Comfort:", m_showComf},
                                                     {"Toestand:", m_showVW}};
    int row = 0;
    for (const auto& [caption, label] : shown) {
        a->addWidget(new QLabel(QString::fromUtf8(caption), m_actual), row, 0);
        a->addWidget(label, row++, 1);
    }
    // Stays hidden until afterMemberChosen asks the module for its status.
    m_actual->hide();
    top->addWidget(m_actual);
    area->addLayout(top);

    auto* bottom = new QHBoxLayout;

    m_touch = new QGroupBox(QStringLiteral("In PCTouchscreen?"), pageArea());
    m_touch->setObjectName(QStringLiteral("gbTouch"));
    auto* t = new QHBoxLayout(m_touch);
    t->addWidget(fieldEdit(m_touch, QStringLiteral("edTouch"), 11));
    t->addWidget(new QLabel(
        QStringLiteral("Typ '1' als deze module niet mag weergegeven worden in het Touchscreen"),
        m_touch));
    m_touch->hide();
    bottom->addWidget(m_touch);

    // Shown by the comforts' pop-up action, hidden by "X" or after a successful save.
    m_names = new QGroupBox(QStringLiteral("Geef een omschrijving voor de comforts"), pageArea());
    m_names->setObjectName(QStringLiteral("gbComfortNames"));
    auto* n = new QHBoxLayout(m_names);
    for (int i = 1; i <= 4; ++i) {
        auto* edit = new QLineEdit(m_names);
        edit->setObjectName(QStringLiteral("Comfort%1").arg(i));
        edit->setMaximumWidth(90);
        n->addWidget(edit);
        m_nameEdits << edit;
    }
    QPushButton* save = makeButton(m_names, QStringLiteral("btnSaveComfortNames"),
                                   QStringLiteral("Bewaar de comfort omschrijvingen"));
    connect(save, &QPushButton::clicked, this, &THVQ::SaveComfortNames);
    n->addWidget(save);
    QPushButton* close =
        makeButton(m_names, QStringLiteral("btnCloseComfortNames"), QStringLiteral("X"));
    close->setMaximumWidth(30);
    connect(close, &QPushButton::clicked, m_names, &QWidget::hide);
    n->addWidget(close);
    m_names->hide();
    bottom->addWidget(m_names);
    bottom->addStretch(1);
    area->addLayout(bottom);

    // The interpreter's fields: the sensor chosen and its last telegrams.
    for (const char* field :
         {"edValGr", "edValAd", "edValMsb", "edValLsb", "edSettMsb", "edSettLsb"})
        hiddenField(pageArea(), QString::fromLatin1(field));
    // SetComforts writes the chosen member's group and address here.
    m_sensGr = hiddenField(pageArea(), QStringLiteral("edSensGr"));
    m_sensAd = hiddenField(pageArea(), QStringLiteral("edSensAd"));
    m_askVW = hiddenField(pageArea(), QStringLiteral("edAskVW"));

    auto* legends = new QHBoxLayout;
    legends->addWidget(makeLegend(actionGroup(), QStringLiteral("lblActions"),
                                  QStringLiteral("Acties"), RowColour::Default));
    legends->addWidget(makeLegend(actionGroup(), QStringLiteral("lblOneLine"),
                                  QStringLiteral("Acties (laatste van 4: 1 lijn)"),
                                  RowColour::SkyBlue));
    // The colour legend is placed above the action grid inside the action group.
    if (auto* grid = static_cast<QVBoxLayout*>(actionGroup()->layout()))
        grid->insertLayout(0, legends);

    // The pages: the function's groups, the action grid with its "Data" buttons.
    const unsigned data = InsertControl | EraseControl | RowTestControl;
    QList<Page> pages;
    const QList<QList<QWidget*>> groups = {
        {m_comfortGroups[0], m_comfortGroups[1], m_comfortGroups[2], m_comfortGroups[3]},
        {m_extra},
        {m_minAlarm},
        {m_maxAlarm}};
    // Page i shows groups[i] plus the action grid and "Prog", with climatePageView(i) as its row
    // view. For example, page 1 shows m_extra, the grid and "Prog".
    for (int i = 0; i < kClimatePages; ++i) {
        QList<QWidget*> shows = groups[i];
        shows << actionGroup() << prog;
        pages << Page{
            captions[i], shows, {}, data, climatePageView(static_cast<ClimatePage>(i)), 0};
    }
    // The page used when no function is chosen carries no data controls.
    Page none;
    none.controls = NoControls;
    addPages(QStringLiteral("tsFunction"), pages, none);
    // The tabs stay hidden because choosePage switches pages, and the window opens with no
    // function page shown.
    pageTabs()->hide(); // chosen by the radio buttons
    showPage(-1);
}

void THVQ::choosePage(ClimatePage page) {
    // Set before showPage because viewOnShow, storeChecked and Prog all decide by m_pageShown. The
    // signal blocker checks the matching radio without firing its signals.
    m_pageShown = static_cast<int>(page);
    {
        const QSignalBlocker block(m_pageRadios[m_pageShown]);
        m_pageRadios[m_pageShown]->setChecked(true);
    }
    showPage(m_pageShown);
}

QString THVQ::viewOnShow() const {
    // The page shown keeps its rows: "Data invoegen..." then fills the slot it shows.
    if (m_pageShown >= 0)
        return climatePageView(static_cast<ClimatePage>(m_pageShown));
    return TModuleWindow::viewOnShow();
}

// The comfort names live in the project store, not in the member, so they are reread each time the
// window is shown.
void THVQ::showEvent(QShowEvent* event) {
    TModuleWindow::showEvent(event);
    applyComfortNames();
    updateExtraUnit();
}

// names.value(i) gives an empty string past the end, so a store with fewer than four names leaves
// the later labels and edits blank. The display core gets the same list.
void THVQ::applyComfortNames() {
    const QStringList& names = context().store.comfortTexts();
    for (int i = 0; i < 4; ++i) {
        m_comfortNames[i]->setText(names.value(i));
        m_nameEdits[i]->setText(names.value(i));
    }
    m_display.setComfortNames(names);
}

void THVQ::updateExtraUnit() {
    // A missing box counts as unticked.
    const QCheckBox* minutes = parameterBox(3);
    m_extraUnit->setText(timerUnit(minutes && minutes->isChecked()));
}

// Without a member, nothing changes. Otherwise the hidden sensor edits and the display both get
// the member's group and address. m_comfVal is refreshed from the member and copied into the four
// comfort edits, with empty text past its end.
void THVQ::SetComforts() {
    const auto m = member();
    if (!m)
        return;
    m_sensGr->setText(QString::number(m->group()));
    m_sensAd->setText(QString::number(m->address()));
    m_display.chooseSensor(m->group(), m->address());
    m_display.setComfortNames(context().store.comfortTexts());
    m_comfVal = comfortValues(*m, QLocale());
    for (int i = 0; i < 4; ++i)
        m_comfortEdits[i]->setText(m_comfVal.value(i));
}

void THVQ::memberChanged(const ModuleMember&) {
    SetComforts();
    updateExtraUnit();
}

// Arms "CheckVal" until the window closes, then asks the module for its status. The replies reach
// the onReply handlers set in the constructor, and the reading group becomes visible.
void THVQ::afterMemberChosen(int) {
    const auto m = member();
    if (!m)
        return;
    armUntilClosed(QStringLiteral("CheckVal"));
    commander().SendStatus(m->member);
    m_actual->show();
}

// Returns when the display has no complete reading. Otherwise the reading goes to the labels and,
// if the PCTouchHVQ window exists and is a ClimateScreen, to it as well. The state is then marked
// as asked and shown before "askVW" is sent, and its answer comes back through the "edAskVW"
// handler.
void THVQ::ShowTemp() {
    const auto reading = m_display.showTemp(QLocale());
    if (!reading)
        return;
    m_showTemp->setText(reading->temperature);
    m_showComfort->setText(reading->setPoint);
    m_showComf->setText(reading->comfort);
    if (context().findWindow) {
        if (auto* screen =
                dynamic_cast<bus::ClimateScreen*>(context().findWindow(WindowId::PCTouchHVQ)))
            screen->showClimateReading(*reading);
    }
    m_display.stateAsked();
    m_askVW->setText(m_display.askVW());
    showHeatingState(m_display.askVW());
    Ask(QStringLiteral("askVW"));
}

void THVQ::showHeatingState(const QString& askVW) {
    const bus::HeatingState state = bus::heatingState(askVW);
    m_showVW->setText(state.text);
    // An active heating state is shown in red, any other state in black.
    m_showVW->setStyleSheet(state.active ? QStringLiteral("color: red")
                                         : QStringLiteral("color: black"));
}

bool THVQ::storeChecked(const QList<int>& fields, const QList<int>& comforts) {
    // The texts are collected in the order of fields, and the checked values come back in that
    // order, so (*values)[i] is stored in "ModInfo<fields[i]>". If the check fails, the warning is
    // shown and nothing is stored. Otherwise the comfort columns are added and the result is
    // whatever postMember returns.
    QList<std::pair<int, QString>> typed;
    for (int n : fields)
        typed.append({n, m_fieldEdits.value(n)->text()});
    // A field the page shown hides is named with the page that shows it.
    const auto values = thermostatFieldsOnPage(
        typed, m_pageShown < 0 ? std::nullopt
                               : std::optional<ClimatePage>(static_cast<ClimatePage>(m_pageShown)));
    if (!values) {
        showWarning(values.errorText());
        return false;
    }
    for (int i = 0; i < fields.size(); ++i)
        members()->setValue(modInfo(fields[i]), (*values)[i]);
    for (const auto& [field, value] : comfortFields(comforts))
        members()->setValue(field, value);
    return postMember();
}

// The order matters. First it needs a member to change. Then the four comforts must parse to
// half-degrees and the page's fields are stored, and a failure in either stops it before anything
// is sent. The member is fetched again after posting so m_comfVal and the program use the stored
// values.
void THVQ::Prog() {
    if (!memberToChange())
        return;
    QStringList typed;
    for (QLineEdit* e : std::as_const(m_comfortEdits))
        typed << e->text();
    const auto comforts = comfortHalfDegrees(typed, QLocale());
    if (!comforts) {
        showWarning(comforts.errorText());
        return;
    }
    const QList<int> read =
        m_pageShown < 0 ? QList<int>{} : pageFields(static_cast<ClimatePage>(m_pageShown));
    if (!storeChecked(read, *comforts))
        return;
    const auto m = member();
    if (!m || !usableActions())
        return;
    m_comfVal = comfortValues(*m, QLocale());
    const QList<ActionRow> rows = rowsInView(*actions());
    // With no page chosen, an image of the rows in view is sent through programSlots. Otherwise
    // the program comes from thermostatPageProgram for that page.
    if (m_pageShown < 0) {
        // No function chosen: the rows in view, none of the function slots.
        commander().sendSequence(programSlots(*m, rowImage(type(), *m, rows)));
        return;
    }
    commander().sendSequence(
        thermostatPageProgram(*m, static_cast<ClimatePage>(m_pageShown), rows));
}

void THVQ::ProgSettings() {
    // Only the settings fields are stored here, with no comforts, and the sequence goes out only
    // after they are stored.
    if (!memberToChange() || !storeChecked(kSettingsFields))
        return;
    if (const auto m = member())
        commander().sendSequence(thermostatSettingsProgram(*m));
}

// Sends the comfort command for n (1..4) with no edit or store. A member is enough, without
// memberToChange.
void THVQ::Go(int n) {
    if (const auto m = member())
        commander().sendSequence(comfortCommand(*m, n));
}

void THVQ::showComfortNames() {
    m_names->show();
}

void THVQ::SaveComfortNames() {
    QStringList names;
    for (QLineEdit* e : std::as_const(m_nameEdits))
        names << e->text();
    // On a failed save the panel stays open and the labels keep their old names.
    if (const Status s = context().store.saveComfortTexts(names); !s) {
        showWarning(s.errorText());
        return;
    }
    applyComfortNames();
    m_names->hide();
}

// ---------------------------------------------------------------------------------------
// THVW

THVW::THVW(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::HVW), parent) {
    setWindowTitle(QStringLiteral("Thermostaat Display HVW"));
    buildLayout();
    // The display's own version and reboot are command pairs.
    QPushButton* version = moduleTestButton(QStringLiteral("btnVersie"));
    QPushButton* reboot = moduleTestButton(QStringLiteral("btnReboot"));
    // Both buttons send a fixed code through sendCommand, which does nothing without a member.
    connect(version, &QPushButton::clicked, this, [this] { sendCommand(bus::seq::kVersionCode); });
    connect(reboot, &QPushButton::clicked, this, [this] { sendCommand(bus::seq::kRebootCode); });
    // "Programmeer Parameters" writes the backlight timer after the parameters.
    sendParametersButton()->setText(QStringLiteral("Programmeer Parameters"));
    // Removes the base class's handler on this button before connecting, so a click runs only
    // ProgParameters and the parameters are not sent twice.
    disconnect(sendParametersButton(), &QPushButton::clicked, this, nullptr);
    connect(sendParametersButton(), &QPushButton::clicked, this, &THVW::ProgParameters);
    // The hand-over is optional. QPointer drops a pick that arrives after this window is gone, and
    // each lookup mode routes its pick to its own link slot.
    if (context.handOver) {
        QPointer<THVW> self(this);
        context.handOver->setTargetReceiver(
            members::kLookupModeThermostatSensor, [self](const members::PickedMember& picked) {
                if (self)
                    self->takeLink(kSensorLinkSlot, picked.memberId);
            });
        context.handOver->setTargetReceiver(members::kLookupModeThermostatRelay,
                                            [self](const members::PickedMember& picked) {
                                                if (self)
                                                    self->takeLink(kRelayLinkSlot, picked.memberId);
                                            });
    }
    // The action grid stays hidden: THVW reaches its rows only through rowAt.
    actionGroup()->hide();
    resize(1100, 640);
}

// One group per link slot. The prefix gives object names such as "SensGr" or "RelAd", and the
// member ID is kept in a hidden edit. The "?" button sends the slot number itself through
// sendCommand, and only the sensor group gets "Toon Sensor".
QGroupBox* THVW::buildLink(int slot) {
    const bool sensor = slot == kSensorLinkSlot;
    const QString prefix = sensor ? QStringLiteral("Sens") : QStringLiteral("Rel");
    auto* group = new QGroupBox(sensor ? QStringLiteral("Link met de sensor")
                                       : QStringLiteral("Link met de relais"),
                                pageArea());
    group->setObjectName(sensor ? QStringLiteral("gbSensor") : QStringLiteral("gbRelay"));
    auto* g = new QGridLayout(group);
    Link& l = link(slot);
    l.group = makeValueField(group, prefix + QStringLiteral("Gr"), QStringLiteral("0"));
    l.address = makeValueField(group, prefix + QStringLiteral("Ad"), QStringLiteral("0"));
    l.name = makeValueField(group, prefix + QStringLiteral("Name"));
    l.name->setMaximumWidth(QWIDGETSIZE_MAX);
    l.memberId = hiddenField(group, prefix + QStringLiteral("MemberID"));
    g->addWidget(new QLabel(QStringLiteral("G"), group), 0, 0);
    g->addWidget(l.group, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("A"), group), 0, 2);
    g->addWidget(l.address, 0, 3);
    g->addWidget(l.name, 0, 4);
    auto* buttons = new QHBoxLayout;
    QPushButton* insert =
        makeButton(group, prefix + QStringLiteral("Insert"), QStringLiteral("Data invoegen..."));
    connect(insert, &QPushButton::clicked, this, [this, slot] { insertLink(slot); });
    QPushButton* prog =
        makeButton(group, prefix + QStringLiteral("Prog"), QStringLiteral("Prog instellingen"));
    connect(prog, &QPushButton::clicked, this, [this, slot] { ProgLink(slot); });
    QPushButton* clear =
        makeButton(group, prefix + QStringLiteral("Clear"),
                   sensor ? QStringLiteral("Wis sensor") : QStringLiteral("Wis relais"));
    connect(clear, &QPushButton::clicked, this, [this, slot] { ClearLink(slot); });
    QPushButton* ask = makeButton(group, prefix + QStringLiteral("Ask"), QStringLiteral("?"));
    ask->setMaximumWidth(30);
    connect(ask, &QPushButton::clicked, this, [this, slot] { sendCommand(slot); });
    for (QPushButton* b : {insert, prog, clear, ask})
        buttons->addWidget(b);
    if (sensor) {
        QPushButton* show =
            makeButton(group, QStringLiteral("btnShowSensor"), QStringLiteral("Toon Sensor"));
        connect(show, &QPushButton::clicked, this, &THVW::ShowSensor);
        buttons->addWidget(show);
    }
    buttons->addStretch(1);
    g->addLayout(buttons, 1, 0, 1, 5);
    g->setColumnStretch(4, 1);
    return group;
}

void THVW::buildLayout() {
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    auto* top = new QHBoxLayout;
    auto* choose = new QGroupBox(QStringLiteral("Kies een tekst"), pageArea());
    choose->setObjectName(QStringLiteral("gbChooseText"));
    auto* c = new QGridLayout(choose);
    const QStringList names = {QStringLiteral("rbComfort1"), QStringLiteral("rbComfort2"),
                               QStringLiteral("rbComfort3"), QStringLiteral("rbComfort4"),
                               QStringLiteral("rbManTemp"),  QStringLiteral("rbSave")};
    // Six texts, laid out three per column: i=4 goes to row 1, column 1.
    for (int i = 0; i < kDisplayTexts; ++i) {
        auto* radio = new QRadioButton(displayTextCaption(i), choose);
        radio->setObjectName(names[i]);
        connect(radio, &QRadioButton::clicked, this, [this, i] { chooseText(i); });
        c->addWidget(radio, i % 3, i / 3);
        m_textRadios << radio;
    }
    top->addWidget(choose);

    m_textGroup = new QGroupBox(QStringLiteral("Teksten (max 8 karakters)"), pageArea());
    m_textGroup->setObjectName(QStringLiteral("gbText"));
    auto* t = new QHBoxLayout(m_textGroup);
    m_line = new QLineEdit(m_textGroup);
    m_line->setObjectName(QStringLiteral("edLine1"));
    // The length limit matches what the display takes, and the monospace font shows how the padded
    // text lines up.
    m_line->setMaxLength(kDisplayTextLength);
    m_line->setMaximumWidth(120);
    QFont mono = m_line->font();
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("Monospace"));
    m_line->setFont(mono);
    t->addWidget(m_line);
    QPushButton* prog =
        makeButton(m_textGroup, QStringLiteral("btnProgText"), QStringLiteral("Prog tekst"));
    connect(prog, &QPushButton::clicked, this, &THVW::ProgText);
    t->addWidget(prog);
    t->addStretch(1);
    m_textGroup->hide();
    top->addWidget(m_textGroup, 1);

    auto* backlight = new QGroupBox(QStringLiteral("Backlight timer"), pageArea());
    backlight->setObjectName(QStringLiteral("gbBacklight"));
    auto* b = new QHBoxLayout(backlight);
    m_backlight = new QLineEdit(backlight);
    m_backlight->setObjectName(QStringLiteral("edBacklight"));
    m_backlight->setMaximumWidth(50);
    // Bound to "ModInfo1", the same column ProgParameters writes after checking it.
    memberBinder()->bind(m_backlight, modInfo(1));
    b->addWidget(m_backlight);
    b->addWidget(unit(backlight, QStringLiteral("Sec")));
    top->addWidget(backlight);
    area->addLayout(top);

    auto* links = new QHBoxLayout;
    links->addWidget(buildLink(kSensorLinkSlot), 1);
    links->addWidget(buildLink(kRelayLinkSlot), 1);
    area->addLayout(links);

    auto* testRow = new QHBoxLayout;
    m_showTests = makeButton(pageArea(), QStringLiteral("btnShowTests"),
                             QStringLiteral("Test de display functies..."));
    testRow->addWidget(m_showTests);
    m_tests = new QGroupBox(QStringLiteral("Test de module acties"), pageArea());
    m_tests->setObjectName(QStringLiteral("gbModuleActions"));
    auto* tl = new QGridLayout(m_tests);
    int i = 0;
    // One button per test command, five per row. Each captures its own code, and the whole group
    // stays hidden until "Test de display functies..." is clicked, which hides that button for
    // good.
    for (const DisplayCommand& command : displayTestCommands()) {
        QPushButton* button = makeButton(m_tests, QString::fromLatin1(command.name),
                                         QString::fromLatin1(command.caption));
        const int code = command.code;
        connect(button, &QPushButton::clicked, this, [this, code] { sendCommand(code); });
        tl->addWidget(button, i / 5, i % 5);
        ++i;
    }
    m_tests->hide();
    connect(m_showTests, &QPushButton::clicked, this, [this] {
        m_showTests->hide();
        m_tests->show();
    });
    testRow->addWidget(m_tests);
    testRow->addStretch(1);
    area->addLayout(testRow);
    area->addStretch(1);
}

bool THVW::event(QEvent* e) {
    // The base class handles the event first, and its result is returned unchanged.
    const bool handled = TModuleWindow::event(e);
    // "Comfort1" whenever the window becomes active (the refresh only when it was not).
    if (e->type() == QEvent::WindowActivate && m_text != 0 && member())
        chooseText(0);
    return handled;
}

void THVW::memberChanged(const ModuleMember&) {
    // Keeps the text being edited, or takes the first when none has been chosen yet, and refreshes
    // the links and text from the new member's rows.
    chooseText(m_text < 0 ? 0 : m_text);
}

void THVW::afterMemberChosen(int) {}

void THVW::chooseText(int text) {
    // An out-of-range index is ignored. m_loc is that text's location, and its row is m_loc + 1.
    if (text < 0 || text >= kDisplayTexts)
        return;
    m_text = text;
    {
        const QSignalBlocker block(m_textRadios[text]);
        m_textRadios[text]->setChecked(true);
    }
    m_textGroup->show();
    m_loc = displayTextLoc(text);
    refresh();
}

// False without an open table or a member. Otherwise the filter is cleared so any row can be
// found, and the cursor stays on the row with ActionNr == slot. Callers read or write that row
// right away, since the next rowAt moves it.
bool THVW::rowAt(int slot) {
    data::Table* rows = actions();
    if (!rows || !rows->isOpen() || !member())
        return false;
    rows->setFiltered(false);
    return rows->locate(QStringLiteral("ActionNr"), slot);
}

void THVW::refresh() {
    showLinkOf(kSensorLinkSlot);
    showLinkOf(kRelayLinkSlot);
    // Read right after its own rowAt; the two link lookups just before each move the cursor.
    m_line->setText(rowAt(m_loc + 1) ? actions()->value(QStringLiteral("DataName")).toString()
                                     : QString());
}

void THVW::showLinkOf(int slot) {
    const QString memberId =
        rowAt(slot) ? actions()->value(QStringLiteral("ActionID")).toString() : QString();
    showMember(link(slot), memberId);
}

// A blank ID or one not in the project shows group 0, address 0 and no name, but the ID itself is
// still kept in the hidden edit.
void THVW::showMember(Link& l, const QString& memberId) {
    l.memberId->setText(memberId);
    const auto found =
        memberId.trimmed().isEmpty() ? std::nullopt : context().data.project().findMember(memberId);
    l.address->setText(QString::number(found ? found->address : 0));
    l.group->setText(QString::number(found ? found->group : 0));
    l.name->setText(found ? found->name : QString());
}

// displayText checks and pads the typed text, and the row must exist before anything is sent.
// After sending, the row records "DATAW" and the padded text. A failed post only warns, since the
// sequence has already gone out, and the edit then shows the padded text.
void THVW::ProgText() {
    const auto m = memberToChange();
    if (!m || m_text < 0)
        return;
    const auto padded = displayText(m_line->text());
    if (!padded) {
        showWarning(padded.errorText());
        return;
    }
    if (!rowAt(m_loc + 1)) {
        showWarning(missingRowText(m_loc + 1));
        return;
    }
    commander().sendSequence(displayTextProgram(*m, m_loc, *padded));
    actions()->setValue(QStringLiteral("ActionID"), QStringLiteral("DATAW"));
    actions()->setValue(QStringLiteral("DataName"), *padded);
    if (const Status s = actions()->post(); !s)
        showWarning(s.errorText());
    m_line->setText(*padded);
}

// Opens the member lookup with the sensor or switch-address filter. The pick returns through the
// receivers set in the constructor.
void THVW::insertLink(int slot) {
    if (!member())
        return;
    const bool sensor = slot == kSensorLinkSlot;
    const members::LookupCategoryButton& category =
        members::lookupCategory(sensor ? members::LookupCategory::ThermostatSensors
                                       : members::LookupCategory::SwitchAddresses);
    showLookup(sensor ? members::kLookupModeThermostatSensor : members::kLookupModeThermostatRelay,
               category.filter);
}

// Only shows the picked member. Nothing is stored or sent until ProgLink.
void THVW::takeLink(int slot, const QString& memberId) {
    showMember(link(slot), memberId);
}

// Address and group are checked as bytes in that order, so (*values)[0] is the address and
// (*values)[1] the group. After the row check, the link goes to the module and the member ID is
// stored in the slot's row.
void THVW::ProgLink(int slot) {
    const auto m = memberToChange();
    if (!m)
        return;
    Link& l = link(slot);
    const auto values = byteSettings(
        {{QStringLiteral("Adres"), l.address->text()}, {QStringLiteral("Groep"), l.group->text()}});
    if (!values) {
        showWarning(values.errorText());
        return;
    }
    // The link is kept in the row of its slot: without that row the display would hold a link
    // the project does not know.
    if (!rowAt(slot)) {
        showWarning(missingRowText(slot));
        return;
    }
    commander().sendSequence(displayLinkProgram(*m, slot, (*values)[0], (*values)[1]));
    actions()->setValue(QStringLiteral("ActionID"), l.memberId->text());
    if (const Status s = actions()->post(); !s)
        showWarning(s.errorText());
}

// Clears the stored member ID when the slot's row exists, but sends nothing to the module. The
// edits are cleared either way.
void THVW::ClearLink(int slot) {
    if (!member())
        return;
    if (rowAt(slot)) {
        actions()->setValue(QStringLiteral("ActionID"), QString());
        if (const Status s = actions()->post(); !s)
            showWarning(s.errorText());
    }
    showMember(link(slot), {});
}

// Needs a linked sensor and the window finder. This window closes and the HVQ window jumps to the
// sensor's member.
void THVW::ShowSensor() {
    const QString memberId = m_sensor.memberId->text();
    if (memberId.trimmed().isEmpty() || !context().findWindow)
        return;
    auto* sensorWindow = qobject_cast<TModuleWindow*>(context().findWindow(WindowId::HVQ));
    if (!sensorWindow)
        return;
    close();
    sensorWindow->jumpTo(memberId, std::nullopt, std::nullopt);
}

void THVW::ProgParameters() {
    const auto m = memberToChange();
    if (!m)
        return;
    // Checked before the parameters go out, so the two are sent together or not at all.
    const auto backlight = byteSettings({{QStringLiteral("Backlight timer"), m_backlight->text()}});
    if (!backlight) {
        showWarning(backlight.errorText());
        return;
    }
    // The backlight is stored and the member posted first, and a failed post stops both sends.
    members()->setValue(modInfo(1), backlight->first());
    if (!postMember())
        return;
    commander().SendParameters(m->member);
    // After the parameters, the backlight value is written at kBacklightSlot.
    commander().sendSequence(writeValue(*m, backlight->first(), 0, kBacklightSlot), false);
}

// Sends code as a display command to the chosen member, and does nothing without one.
void THVW::sendCommand(int code) {
    if (const auto m = member())
        commander().SendDS(m->member, code);
}

} // namespace zvr::modules
