/*
 * Shows a top-level window that holds value boxes built from valueBoxes(comforts()), a timer box
 * and a dimmer percentage box, all hidden at first. showMode stores the mode in RetVal, the module
 * kind in ModVer and, when given, the picked member. It then shows the window, and showEvent makes
 * visible only the boxes that shownBoxes names for that mode and kind. Each value button or OK
 * button hands its choice to an apply function along with the hand-over. If the apply function
 * fails, a warning is shown and the window stays open; if it succeeds, the window closes. Closing
 * redraws the clock action on the hand-over and emits dataBoxClosed.
 */
#include "members/ui/data_box_window.h"

#include "data/ui/keyboard.h"
#include "platform/platform.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvr::members {

namespace {

constexpr int kWidth = 606;
constexpr int kHeight = 670;

} // namespace

TDataBox::TDataBox(ChooserContext context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(std::move(context)) {
    setObjectName(QStringLiteral("TDataBox"));
    data::escapeCloses(this);
    setWindowTitle(QStringLiteral("Timer"));
    resize(kWidth, kHeight);

    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("mmDataBox"));
    QAction* quit =
        menu->addMenu(QStringLiteral("Bestand"))->addAction(QStringLiteral("Afsluiten"));
    quit->setObjectName(QStringLiteral("Afsluiten1"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    QAction* help = menu->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help1"));
    help->setShortcut(Qt::Key_F1);
    addAction(help);
    connect(help, &QAction::triggered, this, [this] {
        m_context.platform.showMessage(MessageKind::Warning,
                                       QStringLiteral("Sorry, the helpfile is not ready yet"),
                                       MessageButtons::Ok);
    });
    layout->setMenuBar(menu);

    // The value boxes and their buttons are created once from the comfort texts known at
    // construction. showEvent later relabels the gbHVQ buttons only. Buttons fill two columns:
    // index 4 goes to row 2, column 0, and is named "<box>Btn5".
    for (const ValueBox& def : valueBoxes(comforts())) {
        auto* box = new QGroupBox(def.caption, this);
        box->setObjectName(def.objectName);
        auto* grid = new QGridLayout(box);
        for (int i = 0; i < def.buttons.size(); ++i) {
            auto* button = new QPushButton(def.buttons.at(i).caption, box);
            button->setObjectName(QStringLiteral("%1Btn%2").arg(def.objectName).arg(i + 1));
            const QString boxName = def.objectName;
            connect(button, &QPushButton::clicked, this,
                    [this, boxName, i] { pressValue(boxName, i); });
            grid->addWidget(button, i / 2, i % 2);
            if (def.objectName == QLatin1String("gbHVQ"))
                m_hvqButtons.append(button);
        }
        layout->addWidget(box);
        m_boxes.append(box);
    }
    QGroupBox* timer = buildTimerBox();
    layout->addWidget(timer);
    m_boxes.append(timer);
    QGroupBox* percentage = buildPercentageBox();
    layout->addWidget(percentage);
    m_boxes.append(percentage);
    layout->addStretch(1);
    // Every box starts hidden; showEvent decides which ones appear.
    for (QGroupBox* box : std::as_const(m_boxes))
        box->hide();
}

TDataBox::~TDataBox() = default;

QStringList TDataBox::comforts() const {
    // Without a comfort-text provider, the list is empty. The gbHVQ buttons then keep their
    // captions from construction.
    return m_context.comfortTexts ? m_context.comfortTexts() : QStringList{};
}

// Adds two radio buttons with ids 0 and 1 to an exclusive button group in the box's vertical
// layout. The box must already have a QVBoxLayout. Groups are appended to m_pairs in call order,
// and timerChoices and useDefaultTimer read them by that position.
QButtonGroup* TDataBox::addPair(QGroupBox* box, const QString& first, const QString& firstName,
                                const QString& firstHint, const QString& second,
                                const QString& secondName, const QString& secondHint) {
    auto* group = new QButtonGroup(box);
    auto* row = new QHBoxLayout;
    int id = 0;
    for (const auto& [caption, name, hint] :
         {std::tuple{first, firstName, firstHint}, std::tuple{second, secondName, secondHint}}) {
        auto* radio = new QRadioButton(caption, box);
        radio->setObjectName(name);
        radio->setToolTip(hint);
        // Neither button starts checked, so checkedId is -1 until the user or useDefaultTimer
        // chooses.
        group->addButton(radio, id++);
        row->addWidget(radio);
    }
    static_cast<QVBoxLayout*>(box->layout())->addLayout(row);
    m_pairs.append(group);
    return group;
}

QGroupBox* TDataBox::buildTimerBox() {
    auto* box = new QGroupBox(QStringLiteral("Timer functies"), this);
    box->setObjectName(QStringLiteral("gbTimer"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(QStringLiteral("1.1 Stel de details in"), box));
    auto* unitLabel = new QLabel(QStringLiteral("Timerinstellingen"), box);
    layout->addWidget(unitLabel);
    addPair(box, QStringLiteral("Seconden"), QStringLiteral("rbSeconden"),
            QStringLiteral("Tijdselectie in seconden"), QStringLiteral("Minuten"),
            QStringLiteral("rbMinuten"), QStringLiteral("Tijdselectie in minuten"));
    addPair(
        box, QStringLiteral("Set en Reset hebben voorrang op timer"),
        QStringLiteral("rbSetResetVoorrang"),
        QStringLiteral("Als de functie timer gestart is, hebben set en reset toch nog voorrang"),
        QStringLiteral("Timer heeft voorrang op  Set en Reset"), QStringLiteral("rbTimerVoorrang"),
        QStringLiteral("Zolang de timer loopt wordt er niet naar set of reset geluisterd."));
    addPair(box, QStringLiteral("NO (vertraagd uit)"), QStringLiteral("rbNO"),
            QStringLiteral("Aansluiting normaal open: dicht zolang de timer loopt."),
            QStringLiteral("NC (vertraagd aan)"), QStringLiteral("rbNC"),
            QStringLiteral("Contact normaal open: contact is open zolang de timer loopt."));
    addPair(
        box, QStringLiteral("Timerwaarde is niet herlaadbaar"), QStringLiteral("rbNietHerlaadbaar"),
        QStringLiteral("Bij vernieuwde timer instructie wordt NIET opnieuw geteld. De originele "
                       "timer wordt eerst afgewerkt."),
        QStringLiteral("Timerwaarde is herlaadbaar"), QStringLiteral("rbHerlaadbaar"),
        QStringLiteral("Bij vernieuwde timer instructie wordt opnieuw vanaf het begin geteld."));

    layout->addWidget(new QLabel(QStringLiteral("1.2 Of gebruik standaardinstellingen"), box));
    auto* defaults = new QGroupBox(QStringLiteral("Standaardwaarden voor timerinstellingen"), box);
    auto* defaultsLayout = new QVBoxLayout(defaults);
    auto* seconds = new QPushButton(
        QStringLiteral("Gebruik standaard timer instellingen (seconden)"), defaults);
    seconds->setObjectName(QStringLiteral("btnStandaardSeconden"));
    connect(seconds, &QPushButton::clicked, this, [this] { useDefaultTimer(false); });
    auto* minutes =
        new QPushButton(QStringLiteral("Gebruik standaard timer instellingen (minuten)"), defaults);
    minutes->setObjectName(QStringLiteral("btnStandaardMinuten"));
    connect(minutes, &QPushButton::clicked, this, [this] { useDefaultTimer(true); });
    defaultsLayout->addWidget(seconds);
    defaultsLayout->addWidget(minutes);
    layout->addWidget(defaults);

    layout->addWidget(new QLabel(QStringLiteral("2. Stel de waarde van de timer in"), box));
    auto* valueBox = new QGroupBox(QStringLiteral("Timerwaarde"), box);
    auto* valueRow = new QHBoxLayout(valueBox);
    valueRow->addWidget(new QLabel(QStringLiteral("Timerwaarde"), valueBox));
    m_timeVal = new QLineEdit(QStringLiteral("1"), valueBox);
    m_timeVal->setObjectName(QStringLiteral("edTimeVal"));
    m_timeVal->setToolTip(QStringLiteral("Geef de timerwaarde."));
    valueRow->addWidget(m_timeVal);
    // The +/- buttons keep the timer value within 1..255. Text that is not a number counts as 1.
    // Example: "255" and + stays 255, "x" and + gives 2, "x" and - gives 1.
    for (const auto& [name, text, delta] :
         {std::tuple{"udTimeValUp", "+", 1}, std::tuple{"udTimeValDown", "-", -1}}) {
        auto* step = new QToolButton(valueBox);
        step->setObjectName(QString::fromLatin1(name));
        step->setText(QString::fromLatin1(text));
        const int by = delta;
        connect(step, &QToolButton::clicked, this, [this, by] {
            bool ok = false;
            const int now = m_timeVal->text().toInt(&ok);
            m_timeVal->setText(QString::number(std::clamp((ok ? now : 1) + by, 1, 255)));
        });
        valueRow->addWidget(step);
    }
    layout->addWidget(valueBox);

    layout->addWidget(
        new QLabel(QStringLiteral("3. Stuur de instellingen naar de database."), box));
    auto* ok = new QPushButton(QStringLiteral("OK"), box);
    ok->setObjectName(QStringLiteral("btnTimerOk"));
    ok->setToolTip(QStringLiteral("Schrijf de waardes naar de database"));
    connect(ok, &QPushButton::clicked, this, &TDataBox::timerOk);
    layout->addWidget(ok);
    return box;
}

QGroupBox* TDataBox::buildPercentageBox() {
    auto* box = new QGroupBox(QStringLiteral("Stel het percentage van de dimmer in"), this);
    box->setObjectName(QStringLiteral("gbPCT"));
    auto* layout = new QVBoxLayout(box);
    m_slider = new QSlider(Qt::Horizontal, box);
    m_slider->setObjectName(QStringLiteral("tbPercentage"));
    // The slider's 21 positions map to 0..100 percent in steps of 5, so DimVal = 5 * position.
    // Example: position 7 gives DimVal 35. A tick every 2 positions matches the 10% labels below
    // the slider.
    m_slider->setRange(0, 20);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(2);
    connect(m_slider, &QSlider::valueChanged, this, [this](int p) {
        DimVal = 5 * p;
        OldDimVal = oldDimValue(p);
    });
    layout->addWidget(m_slider);
    auto* ticks = new QHBoxLayout;
    for (int percent = 0; percent <= 100; percent += 10)
        ticks->addWidget(new QLabel(QStringLiteral("%1%").arg(percent), box));
    layout->addLayout(ticks);
    auto* ok = new QPushButton(QStringLiteral("ok"), box);
    ok->setObjectName(QStringLiteral("btnPctOk"));
    connect(ok, &QPushButton::clicked, this, &TDataBox::percentageOk);
    layout->addWidget(ok);
    return box;
}

// Stores the mode and module kind for showEvent. A picked member replaces the stored one only when
// given; otherwise the earlier one is kept for percentageOk.
void TDataBox::showMode(int mode, const QString& moduleKind,
                        const std::optional<PickedMember>& picked) {
    RetVal = mode;
    ModVer = moduleKind;
    if (picked)
        m_picked = picked;
    if (isVisible()) {
        // Shown again: renew the boxes at once.
        QShowEvent event;
        // show() on a window that is already visible sends no show event, so the boxes are
        // refreshed here by calling showEvent directly.
        showEvent(&event);
    }
    show();
    raise();
    activateWindow();
}

void TDataBox::showEvent(QShowEvent* event) {
    // A box is visible only when its object name is in the list for the current RetVal and ModVer.
    const QStringList shown = shownBoxes(RetVal, ModVer);
    for (QGroupBox* box : std::as_const(m_boxes))
        box->setVisible(shown.contains(box->objectName()));
    const QStringList names = comforts();
    // Relabels the gbHVQ buttons with the current comfort texts, up to whichever list is shorter.
    for (int i = 0; i < m_hvqButtons.size() && i < names.size(); ++i)
        m_hvqButtons.at(i)->setText(names.at(i));
    QWidget::showEvent(event);
}

void TDataBox::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Runs after the base close handling on every close, including closes from the OK and value
    // buttons.
    m_context.handOver.redrawClockAction();
    emit dataBoxClosed();
}

// Returns true on success. Otherwise it shows the status's error text as a warning, and callers
// return without closing.
bool TDataBox::report(const Status& status) {
    if (status)
        return true;
    m_context.platform.showMessage(MessageKind::Warning, status.errorText(), MessageButtons::Ok);
    return false;
}

// Only in kDataModeValue mode does a press apply anything. In that mode the definition is rebuilt
// from the current comfort texts and matched by box name and button index. A failed apply keeps
// the window open; in any other mode the press just closes the window.
void TDataBox::pressValue(const QString& boxName, int button) {
    if (RetVal == kDataModeValue) {
        for (const ValueBox& box : valueBoxes(comforts())) {
            if (box.objectName == boxName && button >= 0 && button < box.buttons.size()) {
                if (!report(applyValueButton(box.buttons.at(button), m_context.handOver)))
                    return;
            }
        }
    }
    close();
}

TimerChoices TDataBox::timerChoices() const {
    auto choice = [this](int pair) {
        switch (m_pairs.at(pair)->checkedId()) {
        case 0:
            return PairChoice::First;
        case 1:
            return PairChoice::Second;
        default:
            return PairChoice::None;
        }
    };
    // Reads the four pairs in the order the timer box created them: unit, priority, contact,
    // reload. A pair with nothing checked gives None.
    return {choice(0), choice(1), choice(2), choice(3)};
}

void TDataBox::useDefaultTimer(bool minutes) {
    const TimerChoices c = defaultTimerChoices(minutes);
    const PairChoice choices[] = {c.unit, c.priority, c.contact, c.reload};
    for (int pair = 0; pair < 4; ++pair)
        m_pairs.at(pair)->button(choices[pair] == PairChoice::First ? 0 : 1)->setChecked(true);
}

void TDataBox::timerOk() {
    // The raw timer text and the mode go to applyTimer unchanged; checking them is left to
    // applyTimer.
    if (!report(applyTimer(timerChoices(), m_timeVal->text(), RetVal, m_context.handOver)))
        return;
    close();
}

void TDataBox::setSliderPosition(int position) {
    m_slider->setValue(position);
}

void TDataBox::percentageOk() {
    // Without a picked member nothing is applied and the window just closes.
    if (!m_picked) {
        close();
        return;
    }
    if (!report(applyPercentage(m_slider->value(), *m_picked, m_context.handOver)))
        return;
    close();
}

} // namespace zvr::members
