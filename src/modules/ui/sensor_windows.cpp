/*
 * Builds the windows of sensor modules that have an internal And function of four conditions.
 * TAndSensorWindow supplies the hidden And panel and decodes its two read-backs. TDetectorWindow
 * and TAYR add their settings group, place the "Test And..." link in it through buildAndPanel, and
 * then put the group and the panel into the page area through addWithAndPanel. Settings edits are
 * bound to the member's ModInfo fields. A "Prog" button checks the typed values with the module
 * functions, stores them with the member, posts the member and only then sends the resulting
 * sequence, so a refused check or a failed post sends nothing.
 */
#include "modules/ui/sensor_windows.h"

#include "data/table.h"
#include "data/ui/table_binder.h"
#include "modules/sensor_module.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zvr::modules {

namespace {

// Index of the parameter check box whose click switches the detector timer's unit label between
// seconds and minutes.
constexpr int kMinutesParameter = 3;

} // namespace

// ---------------------------------------------------------------------------------------
// The And function

TAndSensorWindow::TAndSensorWindow(ModuleWindowContext& context, WindowId window,
                                   const QString& caption, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(window), parent) {
    // The window id must have a module type, because the base is built from the dereferenced
    // result of moduleTypeFor before this caption is set.
    setWindowTitle(caption);
}

// Must run before addWithAndPanel, which places the m_andPanel created here. The link goes into
// the caller's group (linkParent) while the panel belongs to the page area. The caller puts the
// returned link into its own layout.
QPushButton* TAndSensorWindow::buildAndPanel(QWidget* linkParent, const QString& andCaption) {
    QPushButton* testAnd =
        makeButton(linkParent, QStringLiteral("lblTestAnd"), QStringLiteral("Test And..."));
    // Flat, so it is drawn without a raised button frame.
    testAnd->setFlat(true);
    connect(testAnd, &QPushButton::clicked, this, &TAndSensorWindow::showAndPanel);

    m_andPanel = new QGroupBox(andCaption, pageArea());
    m_andPanel->setObjectName(QStringLiteral("pnlAnd"));
    auto* a = new QGridLayout(m_andPanel);
    QPushButton* askIn =
        makeButton(m_andPanel, QStringLiteral("btnAskAndIn"), QStringLiteral("Toestand Ingangen?"));
    connect(askIn, &QPushButton::clicked, this, &TAndSensorWindow::askAndInputs);
    a->addWidget(askIn, 0, 0);
    m_askAndIn = makeValueField(m_andPanel, QStringLiteral("edAskAndin"));
    connect(m_askAndIn, &QLineEdit::textChanged, this, &TAndSensorWindow::andInputsChanged);
    a->addWidget(m_askAndIn, 0, 1);
    // Four labels, ai1 to ai4, sit in grid columns 2 to 5 and stay hidden until a decoded reply
    // marks that input active. andInputsChanged indexes them 0 to 3 in this order.
    for (int n = 1; n <= 4; ++n) {
        QLabel* l = makeLabel(m_andPanel, QStringLiteral("ai%1").arg(n), QStringLiteral("ACTIEF"));
        l->hide();
        m_inputLabels << l;
        a->addWidget(l, 0, 1 + n);
    }
    QPushButton* askAnd = makeButton(m_andPanel, QStringLiteral("btnAskAnd"),
                                     QStringLiteral("Toestand And Functie?"));
    connect(askAnd, &QPushButton::clicked, this, &TAndSensorWindow::askAndState);
    a->addWidget(askAnd, 1, 0);
    m_askAnd = makeValueField(m_andPanel, QStringLiteral("edAskAnd"));
    connect(m_askAnd, &QLineEdit::textChanged, this, &TAndSensorWindow::andStateChanged);
    a->addWidget(m_askAnd, 1, 1);
    m_autoActive =
        makeLabel(m_andPanel, QStringLiteral("au"), QStringLiteral("Automatische sturing actief"));
    m_autoActive->hide();
    // Spans the four input-label columns of the row above.
    a->addWidget(m_autoActive, 1, 2, 1, 4);
    // Stays hidden until "Test And..." runs showAndPanel.
    m_andPanel->hide();

    // A reply that repeats what the field shows decodes again.
    onReply(QStringLiteral("edAskAndin"), [this](int) { andInputsChanged(m_askAndIn->text()); });
    onReply(QStringLiteral("edAskAnd"), [this](int) { andStateChanged(m_askAnd->text()); });
    return testAnd;
}

void TAndSensorWindow::addWithAndPanel(QBoxLayout* area, QWidget* group) {
    area->addWidget(group);
    area->addWidget(m_andPanel);
}

void TAndSensorWindow::showAndPanel() {
    m_andPanel->show();
}

void TAndSensorWindow::askAndInputs() {
    Ask(QStringLiteral("cbAskAndIn"));
}

void TAndSensorWindow::askAndState() {
    Ask(QStringLiteral("cbAskAnd"));
}

// andInputsShown gives four flags or nothing. When the text does not decode, the labels keep their
// last visibility. Example: flags true, false, false, true show ai1 and ai4 only.
void TAndSensorWindow::andInputsChanged(const QString& text) {
    if (const auto shown = andInputsShown(text)) {
        for (int i = 0; i < 4; ++i)
            m_inputLabels[i]->setVisible((*shown)[static_cast<std::size_t>(i)]);
    }
}

void TAndSensorWindow::andStateChanged(const QString& text) {
    // The same rule applies to the single flag: text that does not decode leaves "Automatische
    // sturing actief" as it was.
    if (const auto shown = andStateShown(text))
        m_autoActive->setVisible(*shown);
}

// ---------------------------------------------------------------------------------------
// Motion and voltage detector

TDetectorWindow::TDetectorWindow(ModuleWindowContext& context, WindowId window,
                                 const QString& caption, QWidget* parent)
    : TAndSensorWindow(context, window, caption, parent) {
    // Adds the timer group and legends below what the base page already holds.
    buildDetector();
}

void TDetectorWindow::buildDetector() {
    // The page area's layout is taken to be a vertical box; the static_cast does not check this.
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());

    auto* timer = new QGroupBox(QStringLiteral("Timer"), pageArea());
    timer->setObjectName(QStringLiteral("gbTimer"));
    auto* t = new QHBoxLayout(timer);
    t->addWidget(new QLabel(QStringLiteral("Timer"), timer));
    m_timer = new QLineEdit(timer);
    m_timer->setObjectName(QStringLiteral("edTimerVal"));
    m_timer->setMaximumWidth(60);
    // The timer is a single byte, 0 to 255, bound to the member's ModInfo1.
    memberBinder()->bind(m_timer, QStringLiteral("ModInfo1"), 0, 255);
    t->addWidget(m_timer);
    // Starts with the seconds unit; minutesClicked relabels it when the parameter box is clicked.
    m_timerUnit = makeLabel(timer, QStringLiteral("lblTimerVal"), timerUnit(false));
    t->addWidget(m_timerUnit);
    QPushButton* progTimer =
        makeButton(timer, QStringLiteral("btnProgTimer"), QStringLiteral("Prog timer"));
    connect(progTimer, &QPushButton::clicked, this, &TDetectorWindow::progTimer);
    t->addWidget(progTimer);
    t->addStretch(1);
    t->addWidget(
        buildAndPanel(timer, QStringLiteral("And Functie om bewegingsdetector te activeren")));
    // The timer group goes in first, with the And panel directly under it.
    addWithAndPanel(area, timer);

    auto* legends = new QHBoxLayout;
    legends->addWidget(makeLegend(pageArea(), QStringLiteral("lblStart"),
                                  QStringLiteral("Start detectie"), RowColour::Default));
    legends->addWidget(makeLegend(pageArea(), QStringLiteral("lblStop"),
                                  QStringLiteral("Stop detectie"), RowColour::MoneyGreen));
    legends->addWidget(makeLegend(pageArea(), QStringLiteral("lblAnd"),
                                  QStringLiteral("4 voorwaardes interne And"), RowColour::Silver));
    area->addLayout(legends);

    // When parameterBox gives no box, no connection is made and the unit label keeps the seconds
    // text.
    if (QCheckBox* minutes = parameterBox(kMinutesParameter))
        connect(minutes, &QCheckBox::clicked, this, &TDetectorWindow::minutesClicked);
}

// Only the unit label follows the tick; the typed timer value is left unchanged.
void TDetectorWindow::minutesClicked(bool ticked) {
    m_timerUnit->setText(timerUnit(ticked));
}

void TDetectorWindow::progTimer() {
    // Nothing happens when there is no member to change.
    const auto m = memberToChange();
    if (!m)
        return;
    // detectorTimer checks the typed text and builds the sequence. A refusal only shows its text,
    // so the member is left unchanged and nothing is sent.
    const auto sequence = detectorTimer(*m, m_timer->text());
    if (!sequence) {
        showWarning(sequence.errorText());
        return;
    }
    // Stored with the member as it is sent.
    members()->setValue(QStringLiteral("ModInfo1"), m_timer->text().trimmed().toInt());
    // The sequence goes out only after the member has been posted; a failed post stops here.
    if (!postMember())
        return;
    commander().sendSequence(*sequence);
}

TPXR::TPXR(ModuleWindowContext& context, QWidget* parent)
    : TDetectorWindow(context, WindowId::PXR, QStringLiteral("Bewegingsmelder - PXR"), parent) {}

TVDT::TVDT(ModuleWindowContext& context, QWidget* parent)
    : TDetectorWindow(context, WindowId::VDT, QStringLiteral("Externe Spanningsdetector - VDT"),
                      parent) {}

// ---------------------------------------------------------------------------------------
// Wind sensor

TAYR::TAYR(ModuleWindowContext& context, QWidget* parent)
    : TAndSensorWindow(context, WindowId::AYR, QStringLiteral("Zelvaron Windsensoren"), parent) {
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    auto* settings = new QGroupBox(QStringLiteral("Instellingen"), pageArea());
    settings->setObjectName(QStringLiteral("gbSettings"));
    auto* g = new QGridLayout(settings);
    // Each entry gives a setting's caption, edit name and member field, plus where to keep its
    // edit and its explaining label. The loop fills the four pairs of m_ pointers through these
    // pointers-to-pointers, so those members are set only once the loop has run.
    const struct {
        const char* caption;
        const char* name;
        const char* field;
        QLineEdit** edit;
        const char* label;
        QLabel** shown;
    } rows[] = {
        {"Aantal Pulsen", "edPulsAantal", "ModInfo1", &m_pulses, "lblOmwentelingen", &m_rotations},
        {"Meetperiode", "edMeetperiode", "ModInfo2", &m_period, "lblSnelheid", &m_speed},
        {"Tolerantie sluiten", "edDichtTol", "ModInfo3", &m_closeTol, "lblSluiten", &m_closing},
        {"Tolerantie openen", "edOpenTol", "ModInfo4", &m_openTol, "lblOpenen", &m_opening},
    };
    // After the loop, row also gives the grid row for the button line: 4 once the four settings
    // are placed.
    int row = 0;
    for (const auto& r : rows) {
        g->addWidget(new QLabel(QString::fromLatin1(r.caption), settings), row, 0);
        auto* edit = new QLineEdit(settings);
        edit->setObjectName(QString::fromLatin1(r.name));
        edit->setMaximumWidth(60);
        // Each setting goes out as one byte.
        memberBinder()->bind(edit, QString::fromLatin1(r.field), 0, 255);
        g->addWidget(edit, row, 1);
        *r.edit = edit;
        *r.shown = makeLabel(settings, QString::fromLatin1(r.label));
        g->addWidget(*r.shown, row, 2);
        ++row;
    }
    // These are the three edits that the rotation, speed and closing labels depend on. The opening
    // tolerance has its own label update.
    for (QLineEdit* e : {m_pulses, m_period, m_closeTol})
        connect(e, &QLineEdit::textChanged, this, &TAYR::updateRotationLabels);
    connect(m_openTol, &QLineEdit::textChanged, this, &TAYR::updateOpeningLabel);
    // A mouse press or focus on any explaining label, or focus into the opening tolerance edit,
    // recomputes labels through eventFilter.
    for (QObject* clicked : {static_cast<QObject*>(m_rotations), static_cast<QObject*>(m_speed),
                             static_cast<QObject*>(m_closing), static_cast<QObject*>(m_opening),
                             static_cast<QObject*>(m_openTol)})
        clicked->installEventFilter(this);
    QPushButton* prog = makeButton(settings, QStringLiteral("btnProgSettings"),
                                   QStringLiteral("Prog instellingen"));
    connect(prog, &QPushButton::clicked, this, &TAYR::progSettings);
    QPushButton* standard =
        makeButton(settings, QStringLiteral("btnStandard"), QStringLiteral("Standaard waardes"));
    connect(standard, &QPushButton::clicked, this, &TAYR::standardValues);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(prog);
    buttons->addWidget(standard);
    buttons->addStretch(1);
    buttons->addWidget(
        buildAndPanel(settings, QStringLiteral("And Functie om automatisch te openen")));
    // The button line sits below the four settings and spans all three columns. Column 2, which
    // holds the labels, takes the spare width.
    g->addLayout(buttons, row, 0, 1, 3);
    g->setColumnStretch(2, 1);
    addWithAndPanel(area, settings);

    auto* legends = new QHBoxLayout;
    legends->addWidget(makeLegend(pageArea(), QStringLiteral("lblClose"),
                                  QStringLiteral("Te veel wind (sluiten)"), RowColour::Default));
    legends->addWidget(makeLegend(pageArea(), QStringLiteral("lblOpen"),
                                  QStringLiteral("4 acties  (openen)"), RowColour::MoneyGreen));
    legends->addWidget(makeLegend(pageArea(), QStringLiteral("lblAnd"),
                                  QStringLiteral("4 voorwaardes autom. openen"),
                                  RowColour::Silver));
    legends->addWidget(makeLegend(pageArea(), QStringLiteral("lblControl"),
                                  QStringLiteral("Controle adres"), RowColour::SkyBlue));
    area->addLayout(legends);

    // Slots 4 to 16: every row in sight.
    showActionRowsAtLeast(kWindRows.count());
    QPushButton* next = moduleTestButton(QStringLiteral("btnAskNext"));
    // These answer to codes 4 and 5 through askNextMeasurement and askControlAddress.
    QPushButton* control = moduleTestButton(QStringLiteral("btnAskControl"));
    connect(next, &QPushButton::clicked, this, &TAYR::askNextMeasurement);
    connect(control, &QPushButton::clicked, this, &TAYR::askControlAddress);
    // Fills the labels once from the edits as they stand, because the connections only react to
    // later changes.
    updateRotationLabels();
    updateOpeningLabel();
}

// windLabels works on all four texts. Rotations and speed are replaced only when it yields them,
// so an entry that gives none keeps the last text there. The closing text is always replaced.
void TAYR::updateRotationLabels() {
    const WindLabels labels =
        windLabels(m_pulses->text(), m_period->text(), m_closeTol->text(), m_openTol->text());
    if (labels.rotations)
        m_rotations->setText(*labels.rotations);
    if (labels.speed)
        m_speed->setText(*labels.speed);
    m_closing->setText(labels.closing);
}

// Recomputes every label text but uses only the opening one.
void TAYR::updateOpeningLabel() {
    m_opening->setText(
        windLabels(m_pulses->text(), m_period->text(), m_closeTol->text(), m_openTol->text())
            .opening);
}

// A mouse press or focus-in on a watched object refreshes its labels. Every event still goes on to
// the base, so nothing is consumed here.
bool TAYR::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
        if (watched == m_opening || watched == m_openTol)
            updateOpeningLabel();
        else if (watched == m_rotations || watched == m_speed || watched == m_closing)
            updateRotationLabels();
    }
    return TAndSensorWindow::eventFilter(watched, event);
}

// Each setText fires textChanged, so the labels follow through the connections without an explicit
// update.
void TAYR::standardValues() {
    m_pulses->setText(QString::number(kWindStandard.pulses));
    m_period->setText(QString::number(kWindStandard.period));
    m_openTol->setText(QString::number(kWindStandard.openTol));
    m_closeTol->setText(QString::number(kWindStandard.closeTol));
}

// Works in the same order as progTimer: check all four values, store them with the member, post,
// then send windProgram.
void TAYR::progSettings() {
    const auto m = memberToChange();
    if (!m)
        return;
    // A refusal names the failing field and stops before anything is stored.
    const auto settings =
        windSettings(m_pulses->text(), m_period->text(), m_closeTol->text(), m_openTol->text());
    if (!settings) {
        showWarning(settings.errorText());
        return;
    }
    // Stored with the member as they are sent.
    members()->setValue(QStringLiteral("ModInfo1"), settings->pulses);
    members()->setValue(QStringLiteral("ModInfo2"), settings->period);
    members()->setValue(QStringLiteral("ModInfo3"), settings->closeTol);
    members()->setValue(QStringLiteral("ModInfo4"), settings->openTol);
    if (!postMember())
        return;
    commander().sendSequence(windProgram(*m, *settings));
}

void TAYR::askNextMeasurement() {
    // Sends code 4 for the member; without a member nothing is sent.
    if (const auto m = member())
        commander().SendDS(m->member, 4);
}

void TAYR::askControlAddress() {
    // Sends code 5 for the member; without a member nothing is sent.
    if (const auto m = member())
        commander().SendDS(m->member, 5);
}

} // namespace zvr::modules
