/*
 * Builds and drives the older thermostat sensor's window: a heating or cooling choice that
 * switches the action view, two settings bound to ModInfo1 and ModInfo2 with their own programming
 * button, and a set-value test. The radio buttons are the only record of the choice: chooseRows
 * sets them, while viewOnShow and memberChanged read them, so the rows shown follow the ticked
 * button across member changes. ProgSettings builds its sequence first, then stores both values in
 * the member and posts it, and sends only when every step has succeeded.
 */
#include "modules/ui/old_hvq_window.h"

#include "data/table.h"
#include "data/ui/table_binder.h"
#include "modules/old_display_module.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zvr::modules {

TOldHVQ::TOldHVQ(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::OldHVQ), parent) {
    setObjectName(QStringLiteral("OldHVQ"));
    setWindowTitle(QStringLiteral("Thermostaat Sensor"));
    buildLayout();
    // Items of the design that do nothing on this module: shown, not enabled.
    QAction* touch = fileMenu()->addAction(QStringLiteral("Touchscreenweergave"));
    touch->setObjectName(QStringLiteral("mTouchscreen"));
    touch->setEnabled(false);
    QAction* factory = fileMenu()->addAction(QStringLiteral("Fabrieks programmatie"));
    factory->setObjectName(QStringLiteral("mFactory"));
    // The shortcut is listed beside the item, but a disabled action does not trigger, so Ctrl+Q
    // does nothing here.
    factory->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    factory->setEnabled(false);
}

void TOldHVQ::buildLayout() {
    // The page area's layout is taken to be a QVBoxLayout; static_cast does not check this, so a
    // different layout there would break the build of the page.
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    auto* top = new QHBoxLayout;

    auto* rows = new QGroupBox(QStringLiteral("Acties"), pageArea());
    rows->setObjectName(QStringLiteral("gbRows"));
    auto* r = new QHBoxLayout(rows);
    m_heating = new QRadioButton(QStringLiteral("Verwarmen"), rows);
    m_heating->setObjectName(QStringLiteral("rbHeating"));
    m_cooling = new QRadioButton(QStringLiteral("Koelen"), rows);
    m_cooling->setObjectName(QStringLiteral("rbCooling"));
    // Each button passes its own side to chooseRows. clicked is emitted for user clicks and not
    // for setChecked, so the setChecked inside chooseRows does not call it again.
    connect(m_heating, &QRadioButton::clicked, this, [this] { chooseRows(false); });
    connect(m_cooling, &QRadioButton::clicked, this, [this] { chooseRows(true); });
    r->addWidget(m_heating);
    r->addWidget(m_cooling);
    r->addSpacing(12);
    // The legends name the row colours: the default colour marks an on row, money green an off
    // row.
    r->addWidget(
        makeLegend(rows, QStringLiteral("lblOn"), QStringLiteral("Aan"), RowColour::Default));
    r->addWidget(
        makeLegend(rows, QStringLiteral("lblOff"), QStringLiteral("Uit"), RowColour::MoneyGreen));
    top->addWidget(rows);

    auto* settings = new QGroupBox(QStringLiteral("Instellingen"), pageArea());
    settings->setObjectName(QStringLiteral("gbSettings"));
    auto* s = new QGridLayout(settings);
    m_frequency = new QLineEdit(settings);
    m_frequency->setObjectName(QStringLiteral("edFrequency"));
    m_frequency->setMaximumWidth(60);
    m_delta = new QLineEdit(settings);
    m_delta->setObjectName(QStringLiteral("edDeltaT"));
    m_delta->setMaximumWidth(60);
    // Both edits show and edit the member's ModInfo1 and ModInfo2 fields through the binder;
    // ProgSettings writes the same two fields again before posting.
    memberBinder()->bind(m_frequency, QStringLiteral("ModInfo1"));
    memberBinder()->bind(m_delta, QStringLiteral("ModInfo2"));
    s->addWidget(new QLabel(QStringLiteral("Herhalingsfreq(sec)"), settings), 0, 0);
    s->addWidget(m_frequency, 0, 1);
    s->addWidget(new QLabel(QStringLiteral("Delta T"), settings), 1, 0);
    s->addWidget(m_delta, 1, 1);
    QPushButton* prog = makeButton(settings, QStringLiteral("btnProgSettings"),
                                   QStringLiteral("Prog instellingen"));
    connect(prog, &QPushButton::clicked, this, &TOldHVQ::ProgSettings);
    // The button spans both settings rows (row 0, two rows high) in the third column.
    s->addWidget(prog, 0, 2, 2, 1);
    top->addWidget(settings);

    auto* test = new QGroupBox(QStringLiteral("Streefwaarde"), pageArea());
    test->setObjectName(QStringLiteral("gbTestSetValue"));
    auto* t = new QHBoxLayout(test);
    m_testValue = new QSpinBox(test);
    m_testValue->setObjectName(QStringLiteral("seTestSetValue"));
    // The test value is limited to 0..100 and starts at 20.
    m_testValue->setRange(0, 100);
    m_testValue->setValue(20);
    QPushButton* send =
        makeButton(test, QStringLiteral("btnTestSetValue"), QStringLiteral("Test Streefwaarde"));
    connect(send, &QPushButton::clicked, this, &TOldHVQ::TestSetValue);
    t->addWidget(m_testValue);
    t->addWidget(send);
    top->addWidget(test);
    top->addStretch(1);
    area->addLayout(top);
}

bool TOldHVQ::cooling() const {
    return m_cooling->isChecked();
}

void TOldHVQ::setUpOnce() {
    // Heating is ticked as the starting choice, so cooling() reads false, and the heating rows are
    // shown, until cooling is picked.
    m_heating->setChecked(true);
}

void TOldHVQ::chooseRows(bool cooling) {
    (cooling ? m_cooling : m_heating)->setChecked(true);
    setActionView(oldSensorView(cooling));
}

QString TOldHVQ::viewOnShow() const {
    // The rows of the ticked radio button: "Prog module" programs what the installer sees.
    return oldSensorView(m_cooling->isChecked());
}

// A new member keeps the current heating or cooling choice; only the view is set again for it.
void TOldHVQ::memberChanged(const ModuleMember&) {
    chooseRows(cooling());
}

QString TOldHVQ::oldDataCaption() const {
    return QStringLiteral("Oude data invoegen");
}

void TOldHVQ::ProgSettings() {
    // Nothing happens when there is no member that may be changed.
    const auto m = memberToChange();
    if (!m)
        return;
    // The sequence is built from the texts as typed; when it cannot be built, the reason is shown
    // and neither the member nor the module is touched.
    const auto sequence = oldSensorSettings(*m, m_frequency->text(), m_delta->text());
    if (!sequence) {
        showWarning(sequence.errorText());
        return;
    }
    // Kept in the member, so its slot image holds what the module now holds.
    members()->setValue(QStringLiteral("ModInfo1"), m_frequency->text().trimmed().toInt());
    // trimmed().toInt() turns " 30 " into 30.
    members()->setValue(QStringLiteral("ModInfo2"), m_delta->text().trimmed().toInt());
    // Nothing is sent unless the member with its new values was posted.
    if (!postMember())
        return;
    commander().sendSequence(*sequence);
}

void TOldHVQ::TestSetValue() {
    // member() rather than memberToChange(): the test only sends the spin box's value and stores
    // nothing.
    if (const auto m = member())
        commander().sendSequence(oldSensorSetValueTest(*m, m_testValue->value()));
}

} // namespace zvr::modules
