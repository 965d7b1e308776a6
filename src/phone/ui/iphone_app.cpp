/*
 * Runs the phone app designer window: a left bar of mode check boxes, a caption field and command
 * buttons; a navigation column built from the navigation table's rows; and a button area built
 * from the button table for the screen on display. Pressing a navigation button either changes its
 * caption, removes it after confirmation, or makes its Screen the one on display, after which
 * SetButtons fills the area. Each action button reports both its press and its release to
 * buttonPressed. In the change mode that opens the configurator hook, in the remove mode it
 * deletes the button with its action rows, and otherwise it sends the button's telegrams through
 * the send hook. m_screen is the state these share: backToShownScreen brings the navigation back
 * to it before any button work and clears it once that screen is gone.
 */
#include "phone/ui/iphone_app.h"

#include "data/filter.h"
#include "pctouch/touch_rows.h"
#include "pctouch/touch_runtime.h"
#include "pctouch/ui/touch_ui_support.h"
#include "phone/phone_layout.h"
#include "phone/phone_tables.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zvr::phone {

using namespace Qt::StringLiterals;
using data::Table;
using pctouch::makeButton;
using pctouch::reportFailure;

namespace {

// Mode boxes start unchecked and do nothing themselves; they only decide what the next press on a
// navigation or action button does.
QCheckBox* makeMode(QWidget* parent, const QString& name, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

// Deletes the rows in view of a table (all of them when unfiltered).
Status removeRowsInView(Table& table) {
    // first() returns false once no row is left in view, so the loop ends only when the view is
    // empty. The first failing remove stops it and returns its Status, leaving the rows not yet
    // removed.
    while (table.first()) {
        if (const Status s = table.remove(); !s)
            return s;
    }
    // An empty view gives success without removing anything.
    return {};
}

// The buttons of a column or area go later: the one pressed may be among them.
void discardButtons(QWidget* holder) {
    // Only direct QPushButton children are taken, so the hint label in the area stays. Each one is
    // hidden and loses its object name at once, so while it waits for deletion it neither shows
    // nor matches a Screen or Name looked up by object name.
    for (QPushButton* old : holder->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->setObjectName(QString());
        old->deleteLater();
    }
}

} // namespace

// Neither the navigation panel nor the area gets a layout: their buttons are placed by hand with
// setGeometry. The area takes all extra width (stretch 1), and the navigation panel keeps a fixed
// width of 170.
TIPhoneApp::TIPhoneApp(PhoneTables& tables, Platform& platform, PhoneDesignerHooks hooks,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), m_tables(tables), m_platform(platform),
      m_hooks(std::move(hooks)) {
    setObjectName(u"TIPhoneApp"_s);
    setWindowTitle(u"iPhone App"_s);
    resize(1000, 600);
    auto* layout = new QHBoxLayout(this);

    auto* bar = new QVBoxLayout;
    m_navChange = makeMode(this, u"cbNavChange"_s, u"Navigatie wijzigen"_s);
    m_navRemove = makeMode(this, u"cbNavRemove"_s, u"Navigatie verwijderen"_s);
    m_butRemove = makeMode(this, u"cbButRemove"_s, u"Actieknop verwijderen"_s);
    m_butChange = makeMode(this, u"cbButChange"_s, u"Actieknop wijzigen"_s);
    for (QCheckBox* box : {m_navChange, m_navRemove, m_butRemove, m_butChange})
        bar->addWidget(box);
    auto* captionLabel = new QLabel(u"Omschrijving"_s, this);
    captionLabel->setObjectName(u"lblCaption"_s);
    m_caption = new QLineEdit(this);
    m_caption->setObjectName(u"edCaption"_s);
    m_caption->setMaxLength(40);
    bar->addWidget(captionLabel);
    bar->addWidget(m_caption);
    // tick(box) yields a command that only checks that mode box. The next navigation or action
    // press acts on the mode and clears it, except the button change mode, which only
    // leaveChangeMode clears. The navigation change mode also stays checked when the caption is
    // empty.
    const auto tick = [this](QCheckBox* box) { return [box] { box->setChecked(true); }; };
    const QList<std::tuple<QString, QString, std::function<void()>>> commands = {
        {u"btnNewNav"_s, u"Nieuwe Navigatie aanmaken"_s, [this] { newNavigation(); }},
        {u"btnNavChange"_s, u"Navigatie knop wijzigen"_s, tick(m_navChange)},
        {u"btnNavRemove"_s, u"Navigatie knop  wissen"_s, tick(m_navRemove)},
        {u"btnNewButton"_s, u"Nieuwe Actieknop aanmaken"_s, [this] { CreateNewButton(); }},
        {u"btnButChange"_s, u"Actieknop wijzigen"_s, tick(m_butChange)},
        {u"btnButRemove"_s, u"Actieknop wissen"_s, tick(m_butRemove)},
        {u"btnExport"_s, u"Data exporteren"_s,
         [this] {
             // Hooks may be left empty; the matching command button then does nothing.
             if (m_hooks.exportData)
                 reportFailure(m_platform, m_hooks.exportData());
         }},
        {u"btnIndex"_s, u"Data Indexeren"_s,
         [this] {
             if (m_hooks.indexer)
                 m_hooks.indexer->show();
         }},
    };
    for (const auto& [name, text, action] : commands) {
        auto* button = makeButton(this, name, text);
        // Passing this as the context ties each connection to the window, so the lambdas are not
        // called after it is gone.
        connect(button, &QPushButton::clicked, this, action);
        bar->addWidget(button);
    }
    auto* help = new QLabel(u"Kijk in de handleiding onder hoofdstuk 10"_s, this);
    help->setObjectName(u"imgHelp"_s);
    bar->addWidget(help);
    bar->addStretch();
    layout->addLayout(bar);

    m_nav = new QWidget(this);
    m_nav->setObjectName(u"pnlNav"_s);
    m_nav->setFixedWidth(170);
    m_nav->setAutoFillBackground(true);
    // The id selector matches only the object named pnlNav, so the navigation buttons inside it
    // keep their own style.
    m_nav->setStyleSheet(u"#pnlNav { background: black; }"_s);
    layout->addWidget(m_nav);

    m_area = new QWidget(this);
    m_area->setObjectName(u"pnlButtons"_s);
    m_hint = new QLabel(u"Selecteer een navigatieknop in de linker kolom\nof maak een "
                        "navigatieknop aan via \n'Nieuwe Navigatie aanmaken'"_s,
                        m_area);
    m_hint->setObjectName(u"lblHint"_s);
    // Placed by hand because the area has no layout; SetButtons shows or hides it.
    m_hint->move(10, 10);
    layout->addWidget(m_area, 1);
}

// The navigation is rebuilt each time the window is shown, so rows changed while it was hidden
// appear. The button area is left as it was.
void TIPhoneApp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    rebuildNavigation();
}

void TIPhoneApp::rebuildNavigation() {
    discardButtons(m_nav);
    // Read by position: the navigation's current row is the screen on display and stays.
    const Table& nav = *m_tables.cdsIPhoneNav();
    // Column positions are resolved once, then each row is read by position with valueAt, which
    // leaves the table's current row untouched.
    const int screenColumn = nav.columnIndex(u"Screen"_s);
    const int captionColumn = nav.columnIndex(u"Caption"_s);
    for (int index = 0; index < nav.recordCount(); ++index) {
        const QString screen = nav.valueAt(index, screenColumn).toString();
        auto* button = new QPushButton(nav.valueAt(index, captionColumn).toString(), m_nav);
        // The button carries its Screen as object name. The lambda captures the Screen value
        // rather than the row index because navigationPressed locates the row again by Screen.
        button->setObjectName(screen);
        button->setGeometry(
            QRect(navigationButtonPosition(index, qMax(m_nav->height(), 100)), QSize(150, 40)));
        // A child created in a widget that is already visible stays hidden until shown explicitly.
        button->show();
        connect(button, &QPushButton::clicked, this, [this, screen] { navigationPressed(screen); });
    }
}

void TIPhoneApp::newNavigation() {
    // Surrounding spaces are dropped, so a caption of only spaces counts as empty and is refused.
    const QString caption = m_caption->text().trimmed();
    if (caption.isEmpty()) {
        m_platform.showMessage(MessageKind::Information,
                               u"Voor deze knop is een omschrijving verplicht"_s,
                               MessageButtons::Ok);
        return;
    }
    // Whether or not the append succeeds, the field is cleared and the column rebuilt.
    reportFailure(m_platform, m_tables.appendNavigation(caption, m_platform.now().time()));
    m_caption->clear();
    rebuildNavigation();
    SetButtons(); // the screen on display stays the current one
}

void TIPhoneApp::navigationPressed(const QString& screen) {
    Table& nav = *m_tables.cdsIPhoneNav();
    // locate makes the row with this Screen current. If it no longer exists the press does
    // nothing, whatever mode is checked.
    if (!nav.locate(u"Screen"_s, screen))
        return;
    if (m_navChange->isChecked()) {
        const QString caption = m_caption->text().trimmed();
        if (caption.isEmpty()) {
            m_platform.showMessage(MessageKind::Information,
                                   u"Voor deze knop is een omschrijving verplicht"_s,
                                   MessageButtons::Ok);
            return;
        }
        // The new caption is written into the current row that locate found.
        reportFailure(m_platform, pctouch::storeButton(nav, {{u"Caption"_s, caption}}));
        m_caption->clear();
        m_navChange->setChecked(false);
        rebuildNavigation();
        return;
    }
    if (m_navRemove->isChecked()) {
        // Unchecked before asking, so answering No also leaves the remove mode.
        m_navRemove->setChecked(false);
        const QString question =
            u"Deze knop wissen? - \""_s + nav.value(u"Caption"_s).toString() + u'"';
        if (m_platform.showMessage(MessageKind::Confirmation, question, MessageButtons::YesNo) !=
            MessageAnswer::Yes)
            return;
        reportFailure(m_platform, pctouch::removeCurrentScreen(touchTables(m_tables), false));
        // Both parts are rebuilt. If the removed screen was the one on display, backToShownScreen
        // fails in SetButtons and the hint returns.
        rebuildNavigation();
        SetButtons();
        return;
    }
    // Plain press: this Screen becomes the one on display and its buttons are drawn.
    m_screen = screen;
    SetButtons();
}

bool TIPhoneApp::backToShownScreen() {
    // An empty m_screen gives false without a lookup. A failed showScreen clears m_screen, so
    // later calls go straight to false until a navigation button is pressed again.
    if (!m_screen.isEmpty() && pctouch::showScreen(touchTables(m_tables), m_screen))
        return true;
    m_screen.clear();
    return false;
}

void TIPhoneApp::SetButtons() {
    discardButtons(m_area);
    if (!backToShownScreen()) {
        m_hint->show();
        return;
    }
    m_hint->hide();
    // The rows are walked with first/next, which moves this table's current row.
    Table& buttons = *m_tables.cdsIPhoneBut();
    int index = 0;
    // index advances with each next(), so the rows get positions 0, 1, 2 in table order.
    for (bool more = buttons.first(); more; more = buttons.next(), ++index) {
        const QString name = buttons.value(u"Name"_s).toString();
        QString caption = buttons.value(u"BtnName"_s).toString();
        // Label fallback order is BtnName, then ButCap, then the action caption column; for
        // example, an empty BtnName with ButCap "Licht" shows "Licht".
        if (caption.isEmpty())
            caption = buttons.value(u"ButCap"_s).toString();
        if (caption.isEmpty())
            caption = buttons.value(pctouch::kActionCapt).toString();
        auto* button = new QPushButton(caption, m_area);
        button->setObjectName(name);
        button->setGeometry(
            QRect(actionButtonPosition(index, qMax(m_area->width(), 320)), QSize(150, 40)));
        button->show();
        // Both edges are connected with the name captured, so one click gives two calls: press
        // true, then press false.
        connect(button, &QPushButton::pressed, this, [this, name] { buttonPressed(name, true); });
        connect(button, &QPushButton::released, this, [this, name] { buttonPressed(name, false); });
    }
}

void TIPhoneApp::buttonPressed(const QString& name, bool press) {
    Table& buttons = *m_tables.cdsIPhoneBut();
    // Every edge first restores the shown screen and locates the button row by Name; if either
    // fails, nothing happens.
    if (!backToShownScreen() || !buttons.locate(u"Name"_s, name))
        return;
    if (m_butChange->isChecked()) {
        // Only the press edge opens the configurator, and the mode box stays checked, so each
        // further press opens it again.
        if (press && m_hooks.editButton)
            m_hooks.editButton();
        return;
    }
    if (m_butRemove->isChecked()) {
        // The release edge is ignored, so one click deletes at most once.
        if (!press)
            return;
        m_butRemove->setChecked(false);
        const QString caption = buttons.value(u"BtnName"_s).toString();
        if (m_platform.showMessage(MessageKind::Confirmation,
                                   u"Deze knop wissen? - \""_s + caption + u'"',
                                   MessageButtons::YesNo) != MessageAnswer::Yes)
            return;
        Table& actions = *m_tables.cdsIPhoneAct();
        // The action table's filter text and filtered flag are saved so they can be restored
        // whatever the deletion does.
        const QString previous = actions.filter();
        const bool wasFiltered = actions.isFiltered();
        Status s = actions.applyFilter(u"Button = "_s + data::quoteFilterValue(name));
        if (s)
            s = removeRowsInView(actions);
        // The filtered flag is restored only when the old filter text could be set back.
        if (actions.setFilter(previous))
            actions.setFiltered(wasFiltered);
        // The button row is removed only after all its action rows went without error, and it is
        // located by Name again first.
        if (s && buttons.locate(u"Name"_s, name))
            s = buttons.remove();
        reportFailure(m_platform, s);
        SetButtons();
        return;
    }
    // Trying the button: the telegrams the PC touch panel would send for this edge.
    const bus::Sequence telegrams =
        pctouch::buttonTelegrams(pctouch::actionRowsOf(*m_tables.cdsIPhoneAct(), name),
                                 press ? pctouch::ButtonEdge::Press : pctouch::ButtonEdge::Release);
    // Every telegram is passed in order, byte0 as lsb and byte1 as msb; with no send hook nothing
    // is sent.
    for (const bus::Telegram& telegram : telegrams) {
        if (m_hooks.send)
            m_hooks.send(telegram.byte0, telegram.byte1);
    }
}

void TIPhoneApp::leaveChangeMode() {
    // The only place the button change mode is cleared.
    m_butChange->setChecked(false);
}

void TIPhoneApp::CreateNewButton() {
    // A new button belongs to the screen on display; without one there is none to add to.
    if (!backToShownScreen())
        return;
    // The button is added with the current time of day; the area is then rebuilt and the
    // configurator opened on the current button.
    reportFailure(m_platform, m_tables.appendButton(m_platform.now().time()));
    SetButtons();
    if (m_hooks.editButton)
        m_hooks.editButton();
}

void TIPhoneApp::editingWindowClosed() {
    // Both parts are rebuilt, since the editing window may have changed captions or rows of either
    // table.
    rebuildNavigation();
    SetButtons();
}

} // namespace zvr::phone
