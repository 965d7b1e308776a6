/*
 * Lets the user edit and program the light sensor's set points. Choosing a set point radio selects
 * that set point's action view and moves the slider to its stored level. Moving the slider splits
 * the level into a high and a low value, stores them in the member's ModInfo fields and posts the
 * member. The program buttons post the member before sending a command sequence, and nothing is
 * sent if the post fails. The measurement timer's interval is kept in its own ModInfo field.
 */
#include "modules/ui/light_window.h"

#include "data/table.h"
#include "data/ui/table_binder.h"
#include "modules/sensor_module.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace zvr::modules {

namespace {

// Field name in the member table for a numbered module info value, for example 3 gives "ModInfo3".
QString modInfo(int n) {
    return QStringLiteral("ModInfo%1").arg(n);
}

} // namespace

TPHQ::TPHQ(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::PHQ), parent) {
    setWindowTitle(QStringLiteral(" Lichtsensor - PHQ"));
    madeWithoutFirst();
    buildLayout();
    m_showFields = addExtraItem(QStringLiteral("mShowSetpoints"),
                                QStringLiteral("Setpunt instellingen laten zien"));
    m_showFields->setCheckable(true);
    connect(m_showFields, &QAction::triggered, this, &TPHQ::showSetPointFields);
    // Registers the reply for the low measured-value field with a handler that does nothing.
    onReply(QStringLiteral("edAskValA"), [](int) {});
}

void TPHQ::buildLayout() {
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    auto* top = new QHBoxLayout;

    auto* choose = new QGroupBox(QStringLiteral("Kies een setpunt"), pageArea());
    choose->setObjectName(QStringLiteral("gbChoose"));
    auto* c = new QGridLayout(choose);
    // Set points fill the grid column by column, four to a column: set point 5 goes to row 0,
    // column 1.
    for (int n = 1; n <= kSetPoints; ++n) {
        auto* radio = new QRadioButton(QStringLiteral("Setpunt %1").arg(n), choose);
        radio->setObjectName(n == 1 ? QStringLiteral("Set1") : QStringLiteral("set%1").arg(n));
        connect(radio, &QRadioButton::clicked, this, [this, n] { chooseSetPoint(n); });
        c->addWidget(radio, (n - 1) % 4, (n - 1) / 4);
        m_choices << radio;
    }
    top->addWidget(choose);

    auto* ask = new QGroupBox(QStringLiteral("Actuele meetwaarde opvragen"), pageArea());
    ask->setObjectName(QStringLiteral("gbAskVal"));
    auto* a = new QGridLayout(ask);
    QPushButton* askButton =
        makeButton(ask, QStringLiteral("btnAskVal"), QStringLiteral("Opvragen actuele meetwaarde"));
    connect(askButton, &QPushButton::clicked, this, &TPHQ::askLevel);
    a->addWidget(askButton, 0, 0, 1, 2);
    m_askLow = makeValueField(ask, QStringLiteral("edAskValA"));
    m_askHigh = makeValueField(ask, QStringLiteral("edAskValG"));
    a->addWidget(m_askLow, 1, 0);
    a->addWidget(m_askHigh, 1, 1);
    QPushButton* use = makeButton(ask, QStringLiteral("btnUseValue"),
                                  QStringLiteral("Gebruik deze waarde als setpunt"));
    connect(use, &QPushButton::clicked, this, &TPHQ::useMeasuredLevel);
    a->addWidget(use, 2, 0, 1, 2);
    top->addWidget(ask);

    auto* timer = new QGroupBox(QStringLiteral("Timer voor de meting"), pageArea());
    timer->setObjectName(QStringLiteral("gbDelay"));
    auto* t = new QGridLayout(timer);
    m_delay = new QLineEdit(timer);
    m_delay->setObjectName(QStringLiteral("edDelay"));
    m_delay->setMaximumWidth(60);
    // The interval edit is bound to the member's interval field, so a member change reloads it;
    // progInterval also writes the parsed value there.
    memberBinder()->bind(m_delay, modInfo(kIntervalField));
    connect(m_delay, &QLineEdit::textChanged, this, &TPHQ::intervalTyped);
    t->addWidget(m_delay, 0, 0);
    m_delayLabel = makeLabel(timer, QStringLiteral("lblDelayVal"));
    t->addWidget(m_delayLabel, 0, 1);
    QPushButton* progTimer =
        makeButton(timer, QStringLiteral("btnProgTimer"), QStringLiteral("Prog timer"));
    connect(progTimer, &QPushButton::clicked, this, &TPHQ::progInterval);
    t->addWidget(progTimer, 1, 0, 1, 2);
    top->addWidget(timer);
    area->addLayout(top);

    // The set point's fields, hidden unless asked for.
    auto* fields = new QHBoxLayout;
    // There are twice as many of these fields as set points, named edModInfo1 upward and each
    // bound to the ModInfo field with the same number. They stay hidden until the extra menu item
    // shows them.
    for (int n = 1; n <= 2 * kSetPoints; ++n) {
        auto* edit = new QLineEdit(pageArea());
        edit->setObjectName(QStringLiteral("edModInfo%1").arg(n));
        edit->setMaximumWidth(40);
        memberBinder()->bind(edit, modInfo(n));
        edit->hide();
        fields->addWidget(edit);
        m_setPointFields << edit;
    }
    area->addLayout(fields);

    m_setting = new QGroupBox(QStringLiteral("Setpunt instellingen"), pageArea());
    m_setting->setObjectName(QStringLiteral("gbSetting"));
    auto* s = new QGridLayout(m_setting);
    QPushButton* minus = makeButton(m_setting, QStringLiteral("btnMinus"), QStringLiteral("-"));
    QPushButton* plus = makeButton(m_setting, QStringLiteral("btnPlus"), QStringLiteral("+"));
    m_slider = new QSlider(Qt::Horizontal, m_setting);
    m_slider->setObjectName(QStringLiteral("Setp1"));
    // QSlider clamps setValue to this range, so "-" at 0 or "+" at kMaxLevel leaves the value
    // unchanged and emits no valueChanged.
    m_slider->setRange(0, kMaxLevel);
    connect(m_slider, &QSlider::valueChanged, this, &TPHQ::sliderMoved);
    connect(minus, &QPushButton::clicked, this,
            [this] { m_slider->setValue(m_slider->value() - 1); });
    connect(plus, &QPushButton::clicked, this,
            [this] { m_slider->setValue(m_slider->value() + 1); });
    s->addWidget(minus, 0, 0);
    s->addWidget(m_slider, 0, 1);
    s->addWidget(plus, 0, 2);
    m_high = makeValueField(m_setting, QStringLiteral("setp1grp"));
    m_low = makeValueField(m_setting, QStringLiteral("setp1adr"));
    m_track = makeValueField(m_setting, QStringLiteral("edTrackVal"));
    // Whenever the low value field changes, including when the user types in it, the tracking
    // field is refreshed from the slider's position.
    connect(m_low, &QLineEdit::textChanged, this,
            [this] { m_track->setText(QString::number(m_slider->value())); });
    auto* values = new QHBoxLayout;
    values->addWidget(m_high);
    values->addWidget(m_low);
    values->addWidget(m_track);
    QPushButton* prog =
        makeButton(m_setting, QStringLiteral("btnProgSetpoint"), QStringLiteral("Prog setpunt"));
    connect(prog, &QPushButton::clicked, this, &TPHQ::progSetPoint);
    values->addStretch(1);
    values->addWidget(prog);
    s->addLayout(values, 1, 0, 1, 3);
    auto* legends = new QHBoxLayout;
    legends->addWidget(makeLegend(m_setting, QStringLiteral("lblLighter"),
                                  QStringLiteral("Als het LICHTER wordt"), RowColour::Default));
    legends->addWidget(makeLegend(m_setting, QStringLiteral("lblDarker"),
                                  QStringLiteral("Als het DONKERDER wordt"),
                                  RowColour::MoneyGreen));
    s->addLayout(legends, 2, 0, 1, 3);
    area->addWidget(m_setting);
    // The grid of the set point's rows belongs with its settings.
    m_setting->hide();
    actionGroup()->hide();
}

void TPHQ::setUpOnce() {
    // Only a removal sets First here: every show till the member search clears it starts at
    // set point 1.
    chooseSetPoint(1);
    resetFirst();
}

QString TPHQ::viewOnShow() const {
    return setPointView(m_setPoint == 0 ? 1 : m_setPoint);
}

void TPHQ::chooseSetPoint(int n) {
    // Numbers outside 1..kSetPoints are ignored, so m_setPoint, the view and the controls stay as
    // they were.
    if (n < 1 || n > kSetPoints)
        return;
    m_setPoint = n;
    {
        // Checks the radio without letting its signals fire while the set point is chosen in code.
        const QSignalBlocker block(m_choices[n - 1]);
        m_choices[n - 1]->setChecked(true);
    }
    setActionView(setPointView(n));
    // When the actions table is open it moves to its first row, so the new view does not start on
    // a leftover position.
    if (actions() && actions()->isOpen())
        actions()->first();
    if (const auto m = member()) {
        // Putting the slider stores the same value back, also when it stands there already.
        const int level = setPoint(*m, n).value();
        if (m_slider->value() == level)
            sliderMoved(level);
        else
            m_slider->setValue(level);
    }
    // The settings group and the action grid stay hidden from construction until a set point is
    // chosen here.
    m_setting->show();
    actionGroup()->show();
}

void TPHQ::memberChanged(const ModuleMember&) {
    // The slider shows the new member's set point, so "+", "-" or a move starts from it.
    if (m_setPoint == 0)
        return;
    if (const auto m = member())
        showLevel(setPoint(*m, m_setPoint).value());
}

// Unlike sliderMoved, this only displays the level: the slider's signals are blocked, so nothing
// is written to the member and nothing is posted.
void TPHQ::showLevel(int level) {
    {
        const QSignalBlocker block(m_slider);
        m_slider->setValue(level);
    }
    const Level l = levelOf(level);
    m_high->setText(QString::number(l.high));
    m_low->setText(QString::number(l.low));
    m_track->setText(QString::number(level));
}

// Called both from the slider's valueChanged and directly when the slider already stands at the
// wanted level. The display is always updated, but values are stored only when a set point is
// chosen and a member exists.
void TPHQ::sliderMoved(int position) {
    const Level l = levelOf(position);
    m_high->setText(QString::number(l.high));
    m_low->setText(QString::number(l.low));
    m_track->setText(QString::number(position));
    if (m_setPoint == 0 || !member())
        return;
    // Both halves of the level go into the chosen set point's own ModInfo fields, and posting
    // writes them at once, so each slider step is saved.
    members()->setValue(modInfo(setPointLowField(m_setPoint)), l.low);
    members()->setValue(modInfo(setPointHighField(m_setPoint)), l.high);
    postMember();
}

void TPHQ::progSetPoint() {
    const auto m = memberToChange();
    // Nothing is sent without a chosen set point, a member that may be changed and usable actions.
    // A failed post also stops the send, so the module never gets values the table does not hold.
    if (m_setPoint == 0 || !m || !usableActions())
        return;
    if (!postMember())
        return;
    // The sequence is built from the rows visible in the actions view, which is filtered to this
    // set point's view.
    commander().sendSequence(setPointProgram(*m, m_setPoint, rowsInView(*actions())));
}

void TPHQ::askLevel() {
    Ask(QStringLiteral("cbAskVal"));
}

void TPHQ::useMeasuredLevel() {
    const auto level = measuredLevel(m_askLow->text(), m_askHigh->text());
    // The check for a missing measurement comes first, so that warning wins even when no set point
    // is chosen.
    if (!level) {
        showWarning(QStringLiteral("Er is geen meetwaarde ontvangen: vraag eerst de actuele "
                                   "meetwaarde op. Het setpunt is niet gewijzigd."));
        return;
    }
    if (m_setPoint == 0) {
        showWarning(QStringLiteral("Kies eerst een setpunt."));
        return;
    }
    // The slider stores the level into the set point's fields.
    if (m_slider->value() == level->value())
        sliderMoved(level->value());
    else
        m_slider->setValue(level->value());
}

void TPHQ::progInterval() {
    const auto m = memberToChange();
    if (!m)
        return;
    // The typed text is validated by building the sequence first. On failure its error text is
    // shown and the member field stays unchanged.
    const auto sequence = lightInterval(*m, m_delay->text());
    if (!sequence) {
        showWarning(sequence.errorText());
        return;
    }
    // The trimmed text is stored as a number, so " 12 " is stored as 12.
    members()->setValue(modInfo(kIntervalField), m_delay->text().trimmed().toInt());
    if (!postMember())
        return;
    commander().sendSequence(*sequence);
}

void TPHQ::intervalTyped(const QString& text) {
    bool ok = false;
    const int steps = text.trimmed().toInt(&ok);
    // Text that does not parse, such as "abc" or an empty field, leaves the label showing its
    // previous interval.
    if (ok)
        m_delayLabel->setText(intervalLabel(steps, QLocale()));
}

void TPHQ::showSetPointFields(bool shown) {
    // Only the visibility of the bound fields changes; their values stay bound either way.
    for (QLineEdit* e : std::as_const(m_setPointFields))
        e->setVisible(shown);
}

} // namespace zvr::modules
