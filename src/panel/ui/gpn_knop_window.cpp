/*
 * Shows the switches of a graphic panel's button screens, and edits and programs their rows.
 * KnopPicture paints a screen's picture enlarged by kScale under a grid of ten columns and six
 * rows, and reports the switch under the mouse. TGPNKnop turns a chosen screen into a
 * ScreenNr-filtered view of the actions table and a clicked switch into a move to that switch's
 * row. Each change of the current row then updates the highlight in the picture. The editing
 * buttons and menu items act on place(), the screen, switch, register and row of the current
 * actions row. The programming buttons send switch positions to the member's group and address
 * through the commander, and expert mode reveals the type keys, the range programming box and the
 * display-key menu items.
 */
#include "panel/ui/gpn_knop_window.h"

#include "bus/sequences.h"
#include "data/table.h"
#include "members/lookup_filters.h"
#include "members/lookup_modes.h"
#include "members/table_files.h"
#include "modules/module_tables.h"
#include "panel/panel_picture.h"
#include "panel/panel_records.h"
#include "panel/ui/panel_records_offer.h"
#include "panel/ui/panel_window_parts.h"
#include "platform/platform.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>

namespace zvr::panel {

namespace {

// Asked before a range of switches is programmed; a No answer sends nothing.
const QString kProgramQuestion = QStringLiteral("Program ??");
const QString kEraseQuestion = QStringLiteral("Bent u zeker om te wissen?");
// This is the size of one switch cell in unscaled screen pixels, and both the grid lines and the
// highlight in paintEvent are drawn from it.
constexpr int kSwitchWidth = 24;
constexpr int kSwitchHeight = 21;

} // namespace

// --- The picture --------------------------------------------------------------------------------

KnopPicture::KnopPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imgScreen"));
    // With mouse tracking on, moves without a pressed button also arrive, so the switch box
    // follows the hovered switch.
    setMouseTracking(true);
    // The widget has a fixed, scaled screen size, so widget coordinates divided by kScale are
    // screen pixels.
    setFixedSize(sizeHint());
}

QSize KnopPicture::sizeHint() const {
    return {kScreenWidth * kScale, kScreenHeight * kScale};
}

void KnopPicture::setPicture(const QImage& image) {
    m_image = image;
    update();
}

void KnopPicture::setCurrentSwitch(int switchNr) {
    // Passing 0, or any number outside 1..kScreenSwitches, leaves the picture with no highlight.
    m_current = switchNr;
    update();
}

void KnopPicture::moveTo(int x, int y) {
    // A position that switchAt maps to no switch emits nothing.
    if (const auto k = switchAt(x, y))
        emit switchHovered(*k);
}

void KnopPicture::clickAt(int x, int y) {
    // A click first reports the hover, so the switch box also shows the clicked number.
    moveTo(x, y);
    if (const auto k = switchAt(x, y))
        emit switchClicked(*k);
}

void KnopPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // A null image leaves the white fill; otherwise the image is stretched by kScale in both
    // directions from the top left corner.
    if (!m_image.isNull())
        p.drawImage(QRect(0, 0, m_image.width() * kScale, m_image.height() * kScale), m_image);
    p.setPen(QColor(0, 120, 215, 120));
    // Nine inner vertical lines and five horizontal ones divide the screen into ten columns and
    // six rows of cells.
    for (int c = 1; c < 10; ++c)
        p.drawLine(c * kSwitchWidth * kScale, 0, c * kSwitchWidth * kScale, height());
    for (int r = 1; r < 6; ++r)
        p.drawLine(0, r * kSwitchHeight * kScale, width(), r * kSwitchHeight * kScale);
    // Switches run row by row, ten to a row. For example, switch 23 gives column 22 % 10 = 2 and
    // row 22 / 10 = 2, which is the third cell of the third row.
    if (m_current >= 1 && m_current <= kScreenSwitches) {
        const int c = (m_current - 1) % 10;
        const int r = (m_current - 1) / 10;
        p.setPen(QPen(QColor(215, 60, 0), 2));
        p.setBrush(QColor(215, 60, 0, 40));
        p.drawRect(c * kSwitchWidth * kScale, r * kSwitchHeight * kScale, kSwitchWidth * kScale,
                   kSwitchHeight * kScale);
    }
    p.setPen(Qt::gray);
    p.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one pixel so that the right and bottom edges of the frame fall
    // inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void KnopPicture::mouseMoveEvent(QMouseEvent* event) {
    // Integer division by kScale turns widget pixels back into screen pixels before the switch is
    // looked up.
    const QPoint at = event->position().toPoint() / kScale;
    moveTo(at.x(), at.y());
}

void KnopPicture::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint() / kScale;
    clickAt(at.x(), at.y());
}

// --- The window ---------------------------------------------------------------------------------

TGPNKnop::TGPNKnop(modules::ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *modules::moduleTypeFor(WindowId::GPNKnop), parent) {
    setObjectName(QStringLiteral("GPNKnop"));
    setWindowTitle(QStringLiteral("Touchscreen Knoppen"));
    if (auto* box = qobject_cast<QGroupBox*>(testGroup()))
        box->setTitle(QStringLiteral("Test de module"));
    // The base's parameter and read-out areas take no part in this window.
    parameterGroup()->hide();
    readOutPanel()->hide();
    buildLayout();
    buildMenus();
    // The row grid stays hidden until a switch is clicked; KiesSchakelaar shows it.
    actionGroup()->hide();
    // Every move of the actions table's current row updates the highlighted switch and the state
    // of the 31-60 button.
    connect(actions(), &data::Table::currentChanged, this, &TGPNKnop::currentRowChanged);
}

void TGPNKnop::buildLayout() {
    // The panel and its screen on the left; the module's tests, the switch's editing box and
    // its rows on the right, so that the rows stand beside the picture they belong to.
    for (int i = 0; i < bodyLayout()->count(); ++i) {
        // The member and test boxes are taken out of the base's rows so they can be placed again
        // in the new columns below.
        if (auto* row = qobject_cast<QBoxLayout*>(bodyLayout()->itemAt(i)->layout())) {
            row->removeWidget(memberGroup());
            row->removeWidget(testGroup());
        }
    }
    bodyLayout()->removeWidget(actionGroup());
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(memberGroup());
    left->addWidget(buildScreenBox());
    left->addStretch(1);
    row->addLayout(left, 0);
    auto* right = new QVBoxLayout;
    auto* tests = new QHBoxLayout;
    tests->addWidget(testGroup());
    tests->addWidget(buildActivationBox(), 1);
    right->addLayout(tests);
    m_editBox = buildEditBox();
    right->addWidget(m_editBox);
    m_programBox = buildProgramBox();
    right->addWidget(m_programBox);
    // The rows get the stretch, so they take whatever height is left on the right.
    right->addWidget(actionGroup(), 1);
    row->addLayout(right, 1);
    area->addLayout(row, 1);
    // A Maximum vertical policy keeps the test box from growing taller than its contents.
    testGroup()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The editing box and the rows show once a switch is clicked; the window keeps their room
    // from the start, so that nothing jumps and it opens at the size it works at.
    for (QWidget* w : {static_cast<QWidget*>(m_editBox), actionGroup()}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        w->hide();
    }
    // The programming box hides without keeping its room, and only setExpertMode shows it.
    m_programBox->hide();

    // The base's "Data invoegen..." belongs to the editing box here; the base's programming of
    // rows as slots does not apply to switches.
    if (QPushButton* insert = insertButton()) {
        // buildEditBox gave the editing box a QGridLayout, so the cast holds, and the insert
        // button takes cell 0,0, which was left free for it.
        auto* edit = static_cast<QGridLayout*>(m_editBox->layout());
        edit->addWidget(insert, 0, 0);
        insert->show();
    }
    // Any of these the base does not provide is null and skipped.
    for (QWidget* w :
         {static_cast<QWidget*>(eraseButton()), static_cast<QWidget*>(progActionButton()),
          static_cast<QWidget*>(progModuleButton()), rowTestGroup()}) {
        if (w)
            w->hide();
    }
}

QGroupBox* TGPNKnop::buildScreenBox() {
    auto* box = new QGroupBox(QStringLiteral("Scherm"), pageArea());
    box->setObjectName(QStringLiteral("gbScherm"));
    auto* v = new QVBoxLayout(box);
    // The screens in two rows of eight: one row of sixteen is wider than a laptop's screen.
    auto* radios = new QGridLayout;
    radios->setSpacing(2);
    constexpr int kScreensPerRow = 8;
    m_screens = new QButtonGroup(box);
    // The button ids are the screen numbers themselves, so idClicked hands the screen straight to
    // KiesScherm. With eight to a row, screen 9 lands in row 1, column 0.
    for (int n = 1; n <= kButtonScreens; ++n) {
        auto* radio = new QRadioButton(QString::number(n), box);
        radio->setObjectName(QStringLiteral("rbScherm%1").arg(n));
        m_screens->addButton(radio, n);
        radios->addWidget(radio, (n - 1) / kScreensPerRow, (n - 1) % kScreensPerRow);
    }
    m_screens->button(1)->setChecked(true);
    connect(m_screens, &QButtonGroup::idClicked, this, &TGPNKnop::KiesScherm);
    // The stretching empty column after the eighth keeps the radios packed to the left.
    radios->setColumnStretch(kScreensPerRow, 1);
    v->addLayout(radios);
    m_picture = new KnopPicture(box);
    v->addWidget(m_picture);
    auto* under = new QHBoxLayout;
    under->addWidget(new QLabel(QStringLiteral("Schakelaar"), box));
    m_knopbox = new QLineEdit(box);
    m_knopbox->setObjectName(QStringLiteral("knopbox"));
    // The box only shows the hovered or chosen switch and takes no input.
    m_knopbox->setReadOnly(true);
    m_knopbox->setMaximumWidth(40);
    under->addWidget(m_knopbox);
    under->addStretch(1);
    v->addLayout(under);
    // Hovering only updates the number in the box, while a click also selects the switch and shows
    // its rows.
    connect(m_picture, &KnopPicture::switchHovered, this,
            [this](int k) { m_knopbox->setText(QString::number(k)); });
    connect(m_picture, &KnopPicture::switchClicked, this, &TGPNKnop::KiesSchakelaar);
    return box;
}

QGroupBox* TGPNKnop::buildEditBox() {
    auto* box = new QGroupBox(QStringLiteral("Schakelaar bewerken"), pageArea());
    box->setObjectName(QStringLiteral("gbEdit"));
    auto* grid = new QGridLayout(box);
    QPushButton* program =
        makeButton(box, QStringLiteral("btnSchakelaar"), QStringLiteral("Schakelaar"));
    connect(program, &QPushButton::clicked, this, &TGPNKnop::Schakelaar);
    // Column 0 of this row stays free for the base's insert button, which buildLayout places.
    grid->addWidget(program, 0, 1);

    auto* quick = new QGroupBox(QStringLiteral("Sneltoetsen"), box);
    quick->setObjectName(QStringLiteral("gbSneltoetsen"));
    auto* q = new QHBoxLayout(quick);
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } quickKeys[] = {
        {"btnSnelOpen", "Open", "De geselecteerde lijn bij het openen van het contact"},
        {"btnSnelSluit", "Sluit", "De geselecteerde lijn bij sluiten van het contact"},
        {"btnSnelBeide", "Beide",
         "De geselecteerde lijn bij het openen en het sluiten van het contact"}};
    // The loop index is the flank handed to Sneltoets; going by the hints, 0 is opening, 1 is
    // closing and 2 is both.
    for (int flank = 0; flank < 3; ++flank) {
        QPushButton* b = makeButton(quick, QString::fromLatin1(quickKeys[flank].name),
                                    QString::fromLatin1(quickKeys[flank].caption));
        b->setToolTip(QString::fromLatin1(quickKeys[flank].hint));
        connect(b, &QPushButton::clicked, this, [this, flank] { Sneltoets(flank); });
        q->addWidget(b);
    }
    // The quick keys span columns 0..2 of row 1.
    grid->addWidget(quick, 1, 0, 1, 3);

    QPushButton* nav = makeButton(box, QStringLiteral("btnNavigatie"), QStringLiteral("Navigatie"));
    connect(nav, &QPushButton::clicked, this, &TGPNKnop::Navigatie);
    QPushButton* feedback =
        makeButton(box, QStringLiteral("btnTerugmelding"), QStringLiteral("Knop met terugmelding"));
    connect(feedback, &QPushButton::clicked, this, &TGPNKnop::KnopMetTerugmelding);
    QPushButton* eraseReg =
        makeButton(box, QStringLiteral("btnWisRegister"), QStringLiteral("WisRegister"));
    connect(eraseReg, &QPushButton::clicked, this, &TGPNKnop::WisRegister);
    QPushButton* eraseSwitch =
        makeButton(box, QStringLiteral("btnWisSchakelaar"), QStringLiteral("WisSchakelaar"));
    connect(eraseSwitch, &QPushButton::clicked, this, &TGPNKnop::WisSchakelaar);
    grid->addWidget(nav, 0, 2);
    grid->addWidget(feedback, 0, 3);
    grid->addWidget(eraseReg, 0, 4);
    grid->addWidget(eraseSwitch, 0, 5);

    // "Schermkeuze": the screens a navigation switch opens.
    m_screenChoice = new QGroupBox(QStringLiteral("Schermkeuze"), box);
    m_screenChoice->setObjectName(QStringLiteral("gbSchermkeuze"));
    auto* sc = new QGridLayout(m_screenChoice);
    sc->addWidget(new QLabel(QStringLiteral("1. Selecteer het grafisch scherm"), m_screenChoice), 0,
                  0);
    sc->addWidget(new QLabel(QStringLiteral("2. Selecteer het tekst scherm"), m_screenChoice), 0,
                  1);
    m_graphicList = new QListWidget(m_screenChoice);
    m_graphicList->setObjectName(QStringLiteral("lbGrafischScherm"));
    m_textList = new QListWidget(m_screenChoice);
    m_textList->setObjectName(QStringLiteral("lbTekstScherm"));
    // There are sixteen graphic screens and eight text screens. SelectieInDatabase passes their
    // list rows 0-based, and a list with nothing chosen gives -1.
    for (int n = 1; n <= 16; ++n)
        m_graphicList->addItem(QStringLiteral("Gr %1").arg(n));
    for (int n = 1; n <= 8; ++n)
        m_textList->addItem(QStringLiteral("Tx %1").arg(n));
    m_graphicList->setMaximumHeight(90);
    m_textList->setMaximumHeight(90);
    sc->addWidget(m_graphicList, 1, 0);
    sc->addWidget(m_textList, 1, 1);
    sc->addWidget(
        new QLabel(QStringLiteral("3. Stuur de gegevens naar de database"), m_screenChoice), 2, 0);
    QPushButton* put = makeButton(m_screenChoice, QStringLiteral("btnSelectieInDatabase"),
                                  QStringLiteral("Selectie in database zetten"));
    connect(put, &QPushButton::clicked, this, &TGPNKnop::SelectieInDatabase);
    sc->addWidget(put, 2, 1);
    // Hidden until Navigatie shows it; a successful SelectieInDatabase hides it again.
    m_screenChoice->hide();
    grid->addWidget(m_screenChoice, 3, 0, 1, 6);

    // "Typeknoppen" (expert mode): keys for the panel itself.
    m_typeBox = new QGroupBox(QStringLiteral("Typeknoppen"), box);
    m_typeBox->setObjectName(QStringLiteral("gbTypeknoppen"));
    auto* t = new QGridLayout(m_typeBox);
    m_moduleKey = new QRadioButton(QStringLiteral("Moduleknop"), m_typeBox);
    m_moduleKey->setObjectName(QStringLiteral("rbModuleknop"));
    m_screenKey = new QRadioButton(QStringLiteral("Schermknop"), m_typeBox);
    m_screenKey->setObjectName(QStringLiteral("rbSchermknop"));
    m_codeKey = new QRadioButton(QStringLiteral("Code getal"), m_typeBox);
    m_codeKey->setObjectName(QStringLiteral("rbCodeGetal"));
    // The push-key radio has no handler of its own. It belongs to the box's radios, which share a
    // parent and so exclude each other.
    auto* pushKey = new QRadioButton(QStringLiteral("Drukknop"), m_typeBox);
    pushKey->setObjectName(QStringLiteral("rbDrukknop"));
    t->addWidget(m_moduleKey, 0, 0);
    t->addWidget(m_screenKey, 1, 0);
    t->addWidget(m_codeKey, 2, 0);
    t->addWidget(pushKey, 3, 0);
    m_keyList = new QListWidget(m_typeBox);
    m_keyList->setObjectName(QStringLiteral("asci"));
    // Each list row's index equals its key code, which ModuleKnop reads back through currentRow.
    for (int code = 0; code < panelKeyNames().size(); ++code)
        m_keyList->addItem(QStringLiteral("%1 %2").arg(code).arg(panelKeyNames()[code]));
    m_keyList->setMaximumHeight(90);
    m_keyList->hide();
    t->addWidget(m_keyList, 0, 1, 4, 1);
    QPushButton* intTd =
        makeButton(m_typeBox, QStringLiteral("btnIntTD"), QStringLiteral("Int TD"));
    connect(intTd, &QPushButton::clicked, this, &TGPNKnop::ModuleKnop);
    t->addWidget(intTd, 0, 2);
    // Choosing the module key reveals the code list, and showEvent hides it again.
    connect(m_moduleKey, &QRadioButton::clicked, this, [this] { m_keyList->show(); });
    m_typeBox->hide();
    grid->addWidget(m_typeBox, 4, 0, 1, 6);
    // The register test box shares row 1 with the quick keys and takes columns 3..5.
    grid->addWidget(buildTestRegisterBox(), 1, 3, 1, 3);
    return box;
}

QGroupBox* TGPNKnop::buildProgramBox() {
    auto* box = new QGroupBox(QStringLiteral("Programmeren"), pageArea());
    box->setObjectName(QStringLiteral("gbProgrammeren"));
    auto* v = new QHBoxLayout(box);
    QPushButton* first =
        makeButton(box, QStringLiteral("btnSchakelaar130"), QStringLiteral("Schakelaar 1-30"));
    connect(first, &QPushButton::clicked, this, [this] { SchakelaarRange(1, 30); });
    m_program3160 =
        makeButton(box, QStringLiteral("btnSchakelaar3160"), QStringLiteral("Schakelaar 31-60"));
    // Stays disabled until the current row's switch is 30 or more; currentRowChanged sets it.
    m_program3160->setEnabled(false);
    connect(m_program3160, &QPushButton::clicked, this, [this] { SchakelaarRange(31, 60); });
    v->addWidget(first);
    v->addWidget(m_program3160);
    return box;
}

QGroupBox* TGPNKnop::buildTestRegisterBox() {
    auto* tests = new QGroupBox(QStringLiteral("Test een uitgang in register"), pageArea());
    tests->setObjectName(QStringLiteral("gbTestRegister"));
    auto* h = new QHBoxLayout(tests);
    const struct {
        const char* name;
        const char* caption;
        // In ZendTest this is added to the current row's agr to form the second byte of the raw
        // telegram.
        int function;
    } sends[] = {{"btnZendToggle", "Zend toggle", 0x20},
                 {"btnZendSet", "Zend set", 0x30},
                 {"btnZendReset", "zend reset", 0x10}};
    for (const auto& s : sends) {
        QPushButton* b =
            makeButton(tests, QString::fromLatin1(s.name), QString::fromLatin1(s.caption));
        const int function = s.function;
        connect(b, &QPushButton::clicked, this, [this, function] { ZendTest(function); });
        h->addWidget(b);
    }
    return tests;
}

QGroupBox* TGPNKnop::buildActivationBox() {
    return makeActivationBox(pageArea(), [this](bool text, int screen) {
        const auto m = member();
        // When the screen code is empty, or no member is chosen, nothing is sent.
        const auto code = text ? textScreenCode(screen) : graphicScreenCode(screen);
        if (m && code) {
            // The monitor is cleared before the sequence goes out, so it shows only this
            // activation's traffic.
            clearMonitor();
            commander().sendSequence(activateScreen(m->group(), m->address(), *code));
        }
    });
}

void TGPNKnop::buildMenus() {
    // The Edit menu goes into the first menu bar child of the window, just before the base's extra
    // menu.
    auto* bar = findChild<QMenuBar*>();
    QMenu* edit = new QMenu(QStringLiteral("&Bewerken"), bar);
    bar->insertMenu(extraMenu()->menuAction(), edit);
    // This helper adds one named action with an optional shortcut and connects it to a member slot
    // of this window.
    const auto item = [this](QMenu* menu, const char* name, const QString& caption,
                             QKeySequence key, auto slot) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item(edit, "mKopieerRegister", QStringLiteral("Kopieren register"), {},
         &TGPNKnop::KopieerRegister);
    QAction* copySwitch = item(edit, "mKopieerSchakelaar", QStringLiteral("Kopieren schakelaar"),
                               {}, &TGPNKnop::KopieerSchakelaar);
    item(edit, "mPlakRegister", QStringLiteral("Plakken register"), {}, &TGPNKnop::PlakRegister);
    QAction* pasteSwitch = item(edit, "mPlakSchakelaar", QStringLiteral("Plakken schakelaar"), {},
                                &TGPNKnop::PlakSchakelaar);
    item(edit, "mProgSchakelaar", QStringLiteral("Programmeer Schakelaar"),
         QKeySequence(Qt::Key_F2), &TGPNKnop::Schakelaar);
    item(edit, "mKlokKnoppen", QStringLiteral("Standaard klok knoppen"), {},
         &TGPNKnop::StandaardKlokKnoppen);
    // Adds one hidden item per display location, which setExpertMode shows. The object name is the
    // caption with its spaces removed.
    for (const DisplayLocation at : {DisplayLocation::LinksBoven, DisplayLocation::RechtsBoven,
                                     DisplayLocation::LinksOnder, DisplayLocation::RechtsOnder}) {
        QAction* a = edit->addAction(QStringLiteral("Standaard displayknoppen ") +
                                     displayLocationCaption(at));
        a->setObjectName(QStringLiteral("mDisplay") +
                         displayLocationCaption(at).remove(QLatin1Char(' ')));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, at] { StandaardDisplayKnoppen(at); });
        m_displayItems << a;
    }
    // Ctrl+C and Ctrl+V copy and paste a switch while the row grid has the focus.
    for (const auto& [action, key] :
         {std::pair{copySwitch, QKeySequence::Copy}, std::pair{pasteSwitch, QKeySequence::Paste}}) {
        auto* shortcut = new QShortcut(key, actionGrid());
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, action, &QAction::trigger);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
    }

    extraMenu()->setTitle(QStringLiteral("&Opties"));
    QAction* all = addExtraItem(QStringLiteral("mAlleLijnen"), QStringLiteral("Alle Lijnen Tonen"));
    connect(all, &QAction::triggered, this, &TGPNKnop::AlleLijnenTonen);
    // "Oude Data Invoegen" is the base's old-data item: it opens the panel-button import.

    if (QMenu* help = helpMenu()) {
        // This item is added only when the base provides a help menu, which is why setExpertMode
        // checks m_expert for null.
        m_expert = help->addAction(QStringLiteral("Expertmode aan"));
        m_expert->setObjectName(QStringLiteral("mExpert"));
        m_expert->setCheckable(true);
        m_expert->setShortcut(QKeySequence(Qt::Key_F12));
        connect(m_expert, &QAction::toggled, this, &TGPNKnop::setExpertMode);
    }
}

// --- Showing, choosing a panel, a screen and a switch --------------------------------------------

void TGPNKnop::showEvent(QShowEvent* event) {
    // The base reads the switch rows again, posting and saving pending rows first.
    TModuleWindow::showEvent(event);
    // The type-key radios and the key list are reset every time the window is shown.
    m_screenKey->setChecked(false);
    m_codeKey->setChecked(false);
    m_moduleKey->setChecked(false);
    m_keyList->hide();
    // KiesScherm reapplies the view and picture of the last chosen screen.
    if (member())
        KiesScherm(m_screen);
}

bool TGPNKnop::offerDefaultRows() {
    const auto m = member();
    // With no member chosen this returns false and offers nothing.
    return m && offerPanelRecords(context(), *this, m->member.memberId);
}

void TGPNKnop::memberChanged(const modules::ModuleMember& m) {
    // Records left half made by a creation that stopped are completed before anything is read.
    completePanelRecords(context(), *this, m.member.memberId);
    // This does not call the base's memberChanged; instead the chosen screen's view and picture
    // are reapplied for the new member.
    KiesScherm(m_screen);
}

// The screen part of a jump target is ignored, and the switch number is looked up on the currently
// chosen screen.
void TGPNKnop::showJumpTarget(std::optional<int>, std::optional<int> switchNr) {
    if (switchNr)
        KiesSchakelaar(*switchNr);
}

void TGPNKnop::KiesScherm(int screen) {
    // Out-of-range screens are ignored, which also keeps the button lookup below in range.
    if (screen < 1 || screen > kButtonScreens)
        return;
    m_screen = screen;
    // A button is checked only if it is not checked already, so the button that was just clicked
    // is left as it is.
    if (QAbstractButton* b = m_screens->button(screen); b && !b->isChecked())
        b->setChecked(true);
    // Filters the actions table to this screen's rows, with the number compared as text.
    setActionView(QStringLiteral("ScreenNr = '%1'").arg(screen));
    showPicture();
    // The highlight is cleared; currentRowChanged sets it again once a row of this screen becomes
    // current.
    m_picture->setCurrentSwitch(0);
}

void TGPNKnop::showPicture() {
    const auto m = member();
    data::Table* texts = context().data.projectTable(QStringLiteral("cdsGPNText"));
    QString own;
    if (m && texts && texts->isOpen()) {
        // Finds the member's text record for this screen under key cdsGPNTextIndex1, which is made
        // of the member id and the screen number.
        const data::RowId row =
            texts->findKey(QStringLiteral("cdsGPNTextIndex1"), {m->member.memberId, m_screen});
        if (row)
            own = texts->rowValue(row, QStringLiteral("Picture")).toString();
    }
    // A picture path that is empty or names no file falls back to the application's default
    // picture. When that file is missing too, the picture is cleared.
    QString shown = picturePath(own, context().store.ProjDir());
    if (shown.isEmpty() || !QFileInfo(shown).isFile())
        shown = defaultPicturePath(context().store.AppDir());
    if (!QFileInfo(shown).isFile()) {
        m_picture->setPicture({});
        return;
    }
    QImageReader reader(shown);
    // A failed read gives a null image, which paints as the plain white cell grid.
    m_picture->setPicture(reader.read());
}

void TGPNKnop::KiesSchakelaar(int switchNr) {
    // Ignored when no member is chosen or the switch number is out of range; the editing box and
    // rows then stay as they were.
    if (!member() || switchNr < 1 || switchNr > kScreenSwitches)
        return;
    m_knopbox->setText(QString::number(switchNr));
    m_editBox->show();
    actionGroup()->show();
    // The switch is always looked up on the chosen screen, not on the current row's screen.
    gotoSwitch(m_screen, switchNr);
}

void TGPNKnop::gotoSwitch(int screen, int switchNr, int reg) {
    const auto m = member();
    data::Table* t = actions();
    if (!m || !t)
        return;
    // When no row is found, the current row stays where it was.
    const data::RowId row = buttonRow(*t, m->member.memberId, screen, switchNr, reg);
    if (row && !t->gotoRow(row)) {
        // Shown with the screen's rows when another view hid it.
        KiesScherm(screen);
        t->gotoRow(row);
    }
    // This runs even when no row was found, so the highlight and the 31-60 button always follow
    // whichever row is current.
    currentRowChanged();
}

std::optional<TGPNKnop::Place> TGPNKnop::place() const {
    data::Table* t = actions();
    // Empty when the table is closed or has no current row; most editing actions then do nothing.
    if (!t || !t->isOpen() || !t->hasCurrentRow())
        return std::nullopt;
    return Place{t->value(QStringLiteral("ScreenNr")).toInt(),
                 t->value(QStringLiteral("Switch")).toInt(),
                 t->value(QStringLiteral("Register")).toInt(), t->currentRowId()};
}

void TGPNKnop::currentRowChanged() {
    const auto p = place();
    // The 31-60 button is enabled from switch 30 on: switch 30 enables it, while switch 29 does
    // not.
    m_program3160->setEnabled(p && p->switchNr >= 30);
    // Rows of another screen, which AlleLijnenTonen can show, draw no highlight.
    m_picture->setCurrentSwitch(p && p->screen == m_screen ? p->switchNr : 0);
}

bool TGPNKnop::confirm(const QString& question) {
    // Only a Yes answer counts as agreement, so closing the message counts as No.
    return context().platform.showMessage(MessageKind::Warning, question, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
}

void TGPNKnop::warnIfFailed(const Status& status) {
    if (!status)
        showWarning(status.errorText());
}

// --- Programming ---------------------------------------------------------------------------------

void TGPNKnop::Schakelaar() {
    const auto m = member();
    const auto p = place();
    if (!m || !p)
        return;
    clearMonitor();
    // Programming a switch resets the type-key radios.
    m_screenKey->setChecked(false);
    m_moduleKey->setChecked(false);
    m_codeKey->setChecked(false);
    // The first and last switch are the same here, so only this switch's positions are sent.
    const auto positions =
        switchesPositions(*actions(), m->member.memberId, p->screen, p->switchNr, p->switchNr);
    if (!positions) {
        showWarning(positions.errorText());
        return;
    }
    commander().sendSequence(writePositions(m->group(), m->address(), *positions));
    // On to the next switch, so that repeated calls program consecutive switches.
    gotoSwitch(p->screen, std::min(p->switchNr + 1, kScreenSwitches));
}

void TGPNKnop::SchakelaarRange(int first, int last) {
    const auto m = member();
    if (!m)
        return;
    // The screen of the current row, else the chosen one; the switches are found directly.
    const auto p = place();
    const int screen = p ? p->screen : m_screen;
    // The monitor is cleared before the question, so it is cleared even when the answer is No.
    clearMonitor();
    if (!confirm(kProgramQuestion))
        return;
    const auto positions = switchesPositions(*actions(), m->member.memberId, screen, first, last);
    if (!positions) {
        showWarning(positions.errorText());
        return;
    }
    commander().sendSequence(writePositions(m->group(), m->address(), *positions));
    // For example, after programming 1-30 the current row moves to switch 31, ready for 31-60.
    gotoSwitch(screen, std::min(last + 1, kScreenSwitches));
}

// --- Row kinds -----------------------------------------------------------------------------------

Status TGPNKnop::prepareInsert() {
    const auto p = place();
    if (!p)
        return makeError(QStringLiteral("Er is geen register geselecteerd."));
    // The insert is prepared on the current register's row.
    return prepareDataInsert(*actions(), p->row);
}

modules::ChooserMode TGPNKnop::insertChooserMode() const {
    const auto p = place();
    // With no current row, register 1's chooser mode is used.
    return insertModeOfRegister(p ? p->reg : 1);
}

void TGPNKnop::Sneltoets(int flank) {
    // With no current row nothing happens and no warning is shown.
    if (const auto p = place())
        warnIfFailed(setQuickKey(*actions(), p->row, flank));
}

void TGPNKnop::Navigatie() {
    m_screenChoice->show();
}

void TGPNKnop::SelectieInDatabase() {
    const auto m = member();
    const auto p = place();
    if (!m || !p)
        return;
    // The list rows are passed 0-based, and -1 when nothing is selected in a list.
    const Status s = placeNavigation(*actions(), m->member.memberId, p->screen, p->switchNr,
                                     m_graphicList->currentRow(), m_textList->currentRow());
    if (!s) {
        // Unlike the other failures, this one is shown with only a Yes button, and the screen
        // choice stays open for another selection.
        context().platform.showMessage(MessageKind::Warning, s.errorText(), MessageButtons::Yes);
        return;
    }
    gotoSwitch(p->screen, p->switchNr);
    // Both lists are emptied, so the next navigation switch starts with no choice made.
    m_graphicList->setCurrentRow(-1);
    m_textList->setCurrentRow(-1);
    m_graphicList->clearSelection();
    m_textList->clearSelection();
    m_screenChoice->hide();
}

void TGPNKnop::ModuleKnop() {
    const auto p = place();
    if (!p)
        return;
    // With no key selected (row -1) the code falls back to 0, the first key in the list.
    const int code = std::max(0, m_keyList->currentRow());
    warnIfFailed(makeModuleKey(*actions(), p->row, code));
    // The module-key radio is checked and the list shown, matching what the row now holds.
    m_moduleKey->setChecked(true);
    m_keyList->show();
}

void TGPNKnop::KnopMetTerugmelding() {
    const auto m = member();
    const auto p = place();
    if (!m || !p)
        return;
    if (const Status s =
            prepareFeedbackButton(*actions(), m->member.memberId, p->screen, p->switchNr);
        !s) {
        showWarning(s.errorText());
        return;
    }
    // Register 1 of the switch is made current before the switch-address lookup opens in
    // panel-button mode.
    gotoSwitch(p->screen, p->switchNr, 1);
    showLookup(members::kLookupModePanelButton,
               members::lookupCategory(members::LookupCategory::SwitchAddresses).filter);
}

void TGPNKnop::WisRegister() {
    const auto p = place();
    // Only the current register's line is cleared, after a Yes to the question.
    if (p && confirm(kEraseQuestion))
        warnIfFailed(clearLine(*actions(), p->row));
}

void TGPNKnop::WisSchakelaar() {
    const auto m = member();
    const auto p = place();
    if (!m || !p || !confirm(kEraseQuestion))
        return;
    warnIfFailed(clearSwitch(*actions(), m->member.memberId, p->screen, p->switchNr));
    // Returns to the same register of the switch, which is now cleared.
    gotoSwitch(p->screen, p->switchNr, p->reg);
}

void TGPNKnop::StandaardKlokKnoppen() {
    const auto m = member();
    if (!m)
        return;
    const auto p = place();
    // Uses the screen of the current row, else the chosen screen, and the question names that same
    // screen.
    const int screen = p ? p->screen : m_screen;
    if (!confirm(clockKeysQuestion(screen)))
        return;
    warnIfFailed(standardClockKeys(*actions(), m->member.memberId, screen));
    gotoSwitch(screen, 1);
}

void TGPNKnop::StandaardDisplayKnoppen(DisplayLocation location) {
    const auto m = member();
    if (!m)
        return;
    // The row grid is hidden while the keys are written and shown again afterwards, whether or not
    // writing succeeded.
    actionGroup()->hide();
    warnIfFailed(
        standardDisplayKeys(*actions(), m->member.memberId, m_screen, location, m_dispsch));
    // This always uses the chosen screen, unlike StandaardKlokKnoppen, and ends on the location's
    // save switch as displayKeySwitches gives it.
    gotoSwitch(m_screen, displayKeySwitches(location).save);
    actionGroup()->show();
}

// --- Copy and paste ------------------------------------------------------------------------------

void TGPNKnop::KopieerRegister() {
    if (const auto p = place())
        m_registerClip = copyRegister(*actions(), p->row);
}

void TGPNKnop::KopieerSchakelaar() {
    const auto m = member();
    if (const auto p = place(); m && p)
        m_switchClip = copySwitch(*actions(), m->member.memberId, p->screen, p->switchNr);
}

void TGPNKnop::PlakRegister() {
    // Nothing happens until a register has been copied.
    if (const auto p = place(); p && m_registerClip)
        warnIfFailed(pasteRegister(*actions(), p->row, *m_registerClip));
}

void TGPNKnop::PlakSchakelaar() {
    const auto m = member();
    const auto p = place();
    // Nothing is pasted while the switch clip is empty.
    if (!m || !p || m_switchClip.isEmpty())
        return;
    warnIfFailed(pasteSwitch(*actions(), m->member.memberId, p->screen, p->switchNr, m_switchClip));
    gotoSwitch(p->screen, p->switchNr, p->reg);
}

// --- Tests and options ---------------------------------------------------------------------------

void TGPNKnop::ZendTest(int function) {
    // Works from the base's current row record rather than from place(), and does nothing without
    // one.
    const auto row = currentRow();
    if (!row)
        return;
    clearMonitor();
    // Sends one raw telegram of two bytes: the row's aad, and agr plus the function, each wrapped
    // to a byte. For example, agr 0x05 with toggle 0x20 gives 0x25, and agr 0xF0 with set 0x30
    // gives 0x120 & 0xFF = 0x20.
    commander().sendSequence({bus::Telegram::raw(row->aad & 0xFF, (row->agr + function) & 0xFF)});
}

void TGPNKnop::AlleLijnenTonen() {
    // An empty filter shows the rows of every screen, while the highlight still marks only rows of
    // the chosen screen.
    setActionView(QString());
}

void TGPNKnop::setExpertMode(bool on) {
    for (QAction* a : std::as_const(m_displayItems))
        a->setVisible(on);
    m_typeBox->setVisible(on);
    // Turning expert mode off does not hide the programming box again once it has been shown.
    if (on)
        m_programBox->show();
    // Brings the menu check in line when the mode is set from elsewhere; the comparison stops the
    // toggled signal from calling back without end.
    if (m_expert && m_expert->isChecked() != on)
        m_expert->setChecked(on);
}

QString TGPNKnop::oldDataCaption() const {
    // This caption names the base's old-data item, which opens the panel-button import.
    return QStringLiteral("Oude Data Invoegen");
}

} // namespace zvr::panel
