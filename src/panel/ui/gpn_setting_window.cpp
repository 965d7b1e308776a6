/*
 * Runs the touchscreen window of a graphic panel: it shows the screen picture named in the panel's
 * text-table row for the current screen number, lets the user step between screens, choose a
 * bitmap and send it as a picture transfer, and activate text or graphic screens. Tab 0 edits the
 * start screens and tabs 1 to kSensors edit the sensor places, which "Bewaren" validates, stores
 * in the action table, saves and then sends. Member changes and tab changes go through refreshTab,
 * showPage and pageChosen, which fill the boxes and call showScreen. The shared state is m_screen,
 * m_sens, m_transferring and m_awaitingPick; the progress timer polls the sender until the
 * transfer has drained.
 */
#include "panel/ui/gpn_setting_window.h"

#include "bus/sender.h"
#include "data/table.h"
#include "members/lookup_filters.h"
#include "members/lookup_modes.h"
#include "members/table_files.h"
#include "modules/module_tables.h"
#include "panel/panel_job.h"
#include "panel/panel_memory.h"
#include "panel/panel_picture.h"
#include "panel/panel_records.h"
#include "panel/ui/panel_records_offer.h"
#include "panel/ui/panel_screen_view.h"
#include "panel/ui/panel_window_parts.h"
#include "platform/platform.h"
#include "project/project_data.h"
#include "project/project_store.h"

#include <utility>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

namespace zvr::panel {

namespace {

// Text of the Yes/No warning shown just before a picture is sent; any answer but Yes leaves
// ProgrammeerScherm without sending.
const QString kProgramQuestion = QStringLiteral("Program ??");
// Numbers of the module parameter boxes that stay visible; the constructor hides the other seven
// of the sixteen.
constexpr int kParametersShown[] = {1, 3, 4, 5, 6, 7, 13, 14, 15};

// Makes a named line edit, optionally read-only, whose width is capped at `width` pixels; the
// object name tells the fields apart.
QLineEdit* field(QWidget* parent, const QString& name, bool readOnly = false, int width = 44) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    edit->setMaximumWidth(width);
    return edit;
}

} // namespace

TGPNSetting::TGPNSetting(modules::ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *modules::moduleTypeFor(WindowId::GPNSetting), parent) {
    setObjectName(QStringLiteral("GPNSetting"));
    setWindowTitle(QStringLiteral("Touchscreen"));
    if (auto* box = qobject_cast<QGroupBox*>(parameterGroup()))
        box->setTitle(QStringLiteral("Module Parameters"));
    if (auto* box = qobject_cast<QGroupBox*>(testGroup()))
        box->setTitle(QStringLiteral("Test de module"));
    // Every box gets the caption "ParamN", but only the numbers in kParametersShown stay visible;
    // for example, box 2 is hidden and box 3 is shown.
    for (int n = 1; n <= 16; ++n) {
        const bool shown = std::ranges::find(kParametersShown, n) != std::end(kParametersShown);
        parameterBox(n)->setVisible(shown);
        parameterBox(n)->setText(QStringLiteral("Param%1").arg(n));
    }
    buildLayout();
    // The action group stays hidden until "Database Sensoren" is checked, because the toggled
    // connection below drives its visibility.
    actionGroup()->hide();
    readOutPanel()->hide();

    extraMenu()->setTitle(QStringLiteral("&Opties"));
    QAction* copy =
        addExtraItem(QStringLiteral("mCopyPanel"), QStringLiteral("Touchscreen kopieren"));
    copy->setEnabled(false);
    m_database =
        addExtraItem(QStringLiteral("mDatabaseSensors"), QStringLiteral("Database Sensoren"));
    m_database->setCheckable(true);
    connect(m_database, &QAction::toggled, actionGroup(), &QWidget::setVisible);
    QAction* editor = addExtraItem(QStringLiteral("mEditor"), QStringLiteral("Editor openen"));
    connect(editor, &QAction::triggered, this, [this] {
        if (const Status s = openImageEditor(this->context()); !s)
            showWarning(s.errorText());
    });

    // Polls the sender every 100 ms while a picture transfer is under way; transferProgress stops
    // the timer itself.
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, &TGPNSetting::transferProgress);
}

void TGPNSetting::buildLayout() {
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    // Both boxes must exist before the page list is built, since each page entry holds a pointer
    // to one of them.
    buildStartBox();
    buildSensorBox();
    QList<Page> pages;
    // Page 0 is the start-screen page; pages 1 to kSensors all share the single sensor box, and
    // pageChosen refills that box for whichever sensor is chosen.
    pages.append({QStringLiteral("Start"), {m_startBox}, {}, NoControls, startView(), 0});
    for (int s = 1; s <= kSensors; ++s)
        pages.append(
            {QStringLiteral("Sens%1").arg(s), {m_sensorBox}, {}, NoControls, sensorView(s), 0});
    QTabBar* tabs = addPages(QStringLiteral("tcTabs"), pages, Page{{}, {}, {}, NoControls, {}, 0});
    tabs->setExpanding(false);
    // The tabs stay hidden until a member is chosen; afterMemberChosen shows the page tabs.
    tabs->hide();

    // The screen on the left; the activation, the tab's box and its buttons beside it.
    auto* top = new QHBoxLayout;
    top->addWidget(buildScreenPanel(), 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addWidget(buildActivationBox());
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_startBox);
    boxes->addWidget(m_sensorBox);
    boxes->addStretch(1);
    right->addLayout(boxes);
    m_buttons = new QWidget(pageArea());
    auto* b = new QHBoxLayout(m_buttons);
    b->setContentsMargins(0, 0, 0, 0);
    QPushButton* save =
        makeButton(m_buttons, QStringLiteral("btnBewaren"), QStringLiteral("Bewaren"));
    save->setToolTip(QStringLiteral("Bewaar de instellingen en de sensoren"));
    connect(save, &QPushButton::clicked, this, &TGPNSetting::Bewaren);
    QPushButton* insert = makeButton(m_buttons, QStringLiteral("btnDataInvoegen"),
                                     QStringLiteral("Data invoegen..."));
    connect(insert, &QPushButton::clicked, this, &TGPNSetting::DataInvoegen);
    b->addWidget(save);
    b->addWidget(insert);
    b->addStretch(1);
    right->addWidget(m_buttons);
    right->addStretch(1);
    top->addLayout(right, 1);
    area->addLayout(top);
    // Both boxes start hidden; the page machinery and afterMemberChosen decide which one appears.
    m_startBox->hide();
    m_sensorBox->hide();
}

QGroupBox* TGPNSetting::buildScreenPanel() {
    auto* box = new QGroupBox(QStringLiteral("Scherm"), pageArea());
    box->setObjectName(QStringLiteral("gbScreen"));
    auto* grid = new QGridLayout(box);
    m_view = new PanelScreenView(box);
    grid->addWidget(m_view, 0, 0, 1, 8);

    m_x = field(box, QStringLiteral("Xpos"), true);
    m_y = field(box, QStringLiteral("Ypos"), true);
    m_colour = field(box, QStringLiteral("kleur"), true, 60);
    m_cell = field(box, QStringLiteral("tpos"), true);
    grid->addWidget(new QLabel(QStringLiteral("X"), box), 1, 0);
    grid->addWidget(m_x, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y"), box), 1, 2);
    grid->addWidget(m_y, 1, 3);
    grid->addWidget(m_colour, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Positie"), box), 1, 5);
    grid->addWidget(m_cell, 1, 6);

    m_program =
        makeButton(box, QStringLiteral("btnProgScherm"), QStringLiteral("Programmeer scherm"));
    connect(m_program, &QPushButton::clicked, this, &TGPNSetting::ProgrammeerScherm);
    QPushButton* activate =
        makeButton(box, QStringLiteral("btnActiveren"), QStringLiteral("activeren"));
    connect(activate, &QPushButton::clicked, this, &TGPNSetting::Activeren);
    QPushButton* minus = makeButton(box, QStringLiteral("btnMin1"), QStringLiteral("-1"));
    // StepScreen clamps the result, so "-1" on screen 1 and "+1" on the last screen leave the
    // number unchanged.
    connect(minus, &QPushButton::clicked, this, [this] { StepScreen(-1); });
    QPushButton* plus = makeButton(box, QStringLiteral("btnPlus1"), QStringLiteral("+1"));
    connect(plus, &QPushButton::clicked, this, [this] { StepScreen(1); });
    // The screen number is shown, never typed: typing would renumber the screen's row.
    m_screenField = field(box, QStringLiteral("edScreenNr"), true, 36);
    auto* row = new QHBoxLayout;
    row->addWidget(m_program);
    row->addWidget(activate);
    row->addWidget(minus);
    row->addWidget(m_screenField);
    row->addWidget(plus);
    row->addStretch(1);
    grid->addLayout(row, 2, 0, 1, 8);

    m_path = new QLineEdit(box);
    m_path->setObjectName(QStringLiteral("edPicture"));
    m_path->setReadOnly(true);
    QPushButton* choose =
        makeButton(box, QStringLiteral("btnSelectPicture"), QStringLiteral("..."));
    choose->setToolTip(QStringLiteral("Selecteer een tekening"));
    connect(choose, &QPushButton::clicked, this, &TGPNSetting::SelectPicture);
    grid->addWidget(m_path, 3, 0, 1, 7);
    grid->addWidget(choose, 3, 7);
    m_progress = new QProgressBar(box);
    m_progress->setObjectName(QStringLiteral("pbTransfer"));
    // The bar's value is set by transferProgress as the sent telegram count divided by three,
    // within this range.
    m_progress->setRange(0, kPictureWords);
    m_progress->setMaximumWidth(110);
    m_progress->hide();
    grid->addWidget(m_progress, 1, 7);

    // The hover signals keep these read-only fields up to date. layerClicked later reads the cell
    // number back from m_cell, so a click acts on the cell that was last hovered.
    connect(m_view, &PanelScreenView::pictureHovered, this,
            [this](int x, int y, const QString& colour) {
                m_x->setText(QString::number(x));
                m_y->setText(QString::number(y));
                m_colour->setText(colour);
            });
    connect(m_view, &PanelScreenView::cellHovered, this,
            [this](int cell) { m_cell->setText(QString::number(cell)); });
    connect(m_view, &PanelScreenView::layerClicked, this, &TGPNSetting::layerClicked);
    return box;
}

QGroupBox* TGPNSetting::buildActivationBox() {
    // The callback's flag chooses the kind of screen: true activates a text screen and false a
    // graphic screen, each by its screen number.
    return makeActivationBox(pageArea(), [this](bool text, int screen) {
        if (text)
            ActivateText(screen);
        else
            ActivateGraphic(screen);
    });
}

void TGPNSetting::buildStartBox() {
    m_startBox = new QGroupBox(QStringLiteral("Startschermen"), pageArea());
    m_startBox->setObjectName(QStringLiteral("gbStart"));
    auto* grid = new QGridLayout(m_startBox);
    m_graf = new QComboBox(m_startBox);
    m_graf->setObjectName(QStringLiteral("cbGraf"));
    m_text = new QComboBox(m_startBox);
    m_text->setObjectName(QStringLiteral("cbText"));
    // Sixteen entries each. A combo index of 0 to 15 is what pageChosen reads from the start row
    // and what Bewaren passes to startRows.
    for (int n = 1; n <= 16; ++n) {
        m_graf->addItem(QStringLiteral("Gr%1").arg(n));
        m_text->addItem(QStringLiteral("Tx%1").arg(n));
    }
    grid->addWidget(new QLabel(QStringLiteral("Graf"), m_startBox), 0, 0);
    grid->addWidget(m_graf, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Text"), m_startBox), 1, 0);
    grid->addWidget(m_text, 1, 1);
}

void TGPNSetting::buildSensorBox() {
    m_sensorBox = new QGroupBox(QStringLiteral("Sensor"), pageArea());
    m_sensorBox->setObjectName(QStringLiteral("gbSensor"));
    auto* grid = new QGridLayout(m_sensorBox);
    const char* names[] = {"gs1", "as1", "ts1", "bs1", "ps1", "ss1", "bi1", "pi1", "si1"};
    // Nine fields, laid out three per column: field i sits in column group i/3 and row i%3. For
    // example, i=7 ("pi1") lands in grid row 2, column 5. The name field (i=2) is made wider.
    for (int i = 0; i < 9; ++i) {
        const bool readOnly = i >= 6; // the set value's place is chosen, never typed
        m_fields << field(m_sensorBox, QString::fromLatin1(names[i]), readOnly, i == 2 ? 140 : 44);
    }
    const char* columns[] = {"Sensor", "Gemeten waarde", "Instelling"};
    const char* captions[] = {"Groep",  "Adres", "Naam",    "Bank",  "Positie",
                              "Scherm", "Bank",  "Positie", "Scherm"};
    for (int c = 0; c < 3; ++c) {
        auto* title = new QLabel(QString::fromLatin1(columns[c]), m_sensorBox);
        title->setStyleSheet(QStringLiteral("font-weight: bold"));
        grid->addWidget(title, 0, 2 * c, 1, 2);
        for (int r = 0; r < 3; ++r) {
            grid->addWidget(new QLabel(QString::fromLatin1(captions[3 * c + r]), m_sensorBox),
                            1 + r, 2 * c);
            grid->addWidget(m_fields[3 * c + r], 1 + r, 2 * c + 1);
        }
    }
    QPushButton* clear =
        makeButton(m_sensorBox, QStringLiteral("btnWisSensor"), QStringLiteral("Wis sensor"));
    connect(clear, &QPushButton::clicked, this, &TGPNSetting::WisSensor);
    QPushButton* measured =
        makeButton(m_sensorBox, QStringLiteral("btnKiesPositie"), QStringLiteral("Kies positie"));
    // The two "Kies positie" buttons differ only in the flag, which decides whether the next layer
    // click fills the measured-value place or the set-value place.
    connect(measured, &QPushButton::clicked, this, [this] { KiesPositie(false); });
    QPushButton* set = makeButton(m_sensorBox, QStringLiteral("btnKiesPositieInst"),
                                  QStringLiteral("Kies positie"));
    connect(set, &QPushButton::clicked, this, [this] { KiesPositie(true); });
    grid->addWidget(clear, 4, 0, 1, 2);
    grid->addWidget(measured, 4, 2, 1, 2);
    grid->addWidget(set, 4, 4, 1, 2);
    QPushButton* couple =
        makeButton(m_sensorBox, QStringLiteral("btnKoppelDisp1"), QStringLiteral("Koppel disp1"));
    connect(couple, &QPushButton::clicked, this, &TGPNSetting::KoppelDisp1);
    grid->addWidget(couple, 4, 6);
}

// --- Tables ------------------------------------------------------------------------------

data::Table* TGPNSetting::texts() const {
    return context().data.projectTable(QStringLiteral("cdsGPNText"));
}

data::Table* TGPNSetting::displays() const {
    return context().data.projectTable(QStringLiteral("cdsGPNDisp"));
}

// Returns 0 when there is no member or when the text table is missing or closed; otherwise it
// looks up the row keyed by this member and m_screen.
data::RowId TGPNSetting::screenRow() const {
    const auto m = member();
    data::Table* t = texts();
    if (!m || !t || !t->isOpen())
        return 0;
    return t->findKey(QStringLiteral("cdsGPNTextIndex1"), {m->member.memberId, m_screen});
}

void TGPNSetting::setUpOnce() {}

void TGPNSetting::showEvent(QShowEvent* event) {
    // The base handler runs first, so the tables are reloaded only after the window's normal show
    // handling.
    TModuleWindow::showEvent(event);
    // The text and display rows as their files hold them (pending rows written first).
    for (data::Table* t : {texts(), displays()}) {
        if (!t)
            continue;
        if (const Status s = modules::reloadActionTable(context().store, *t); !s)
            showWarning(s.errorText());
    }
    refreshTab();
}

void TGPNSetting::changeEvent(QEvent* event) {
    TModuleWindow::changeEvent(event);
    // Back from the target lookup: the sensor box shows the member picked. (Other activations,
    // a list's popup closing among them, leave what is being typed alone.)
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() &&
        m_awaitingPick) {
        // The flag is cleared first, so only one refresh follows each lookup opened by "Data
        // invoegen...".
        m_awaitingPick = false;
        refreshTab();
    }
}

void TGPNSetting::closeEvent(QCloseEvent* event) {
    // The pictures chosen live in the text rows: they are saved with the settings.
    if (data::Table* t = texts(); t && t->isOpen()) {
        // A pending edit is posted first, so the save below writes the current picture path as
        // well.
        if (t->isEditing())
            (void)t->post();
        if (const Status s = context().store.saveTable(t); !s) {
            showWarning(s.errorText());
            // Ignoring the event keeps the window open when the text table cannot be saved, and
            // the base close is skipped.
            event->ignore();
            return;
        }
    }
    TModuleWindow::closeEvent(event);
}

// --- Choosing a panel and a tab -------------------------------------------------------------

bool TGPNSetting::offerDefaultRows() {
    const auto m = member();
    // Without a member there is nothing to offer, and false is returned.
    return m && offerPanelRecords(context(), *this, m->member.memberId);
}

// completePanelRecords runs before anything else reads the panel's rows.
void TGPNSetting::memberChanged(const modules::ModuleMember& m) {
    // Records left half made by a creation that stopped are completed before anything is read.
    completePanelRecords(context(), *this, m.member.memberId);
    // Another panel starts at its first screen.
    if (std::exchange(m_screenOf, m.member.memberId) != m.member.memberId)
        m_screen = 1;
    refreshTab();
}

// The sensor box is shown only on the "Sens" tabs, and the screen number is reset to 1. A current
// page below 0 shows page 0 instead.
void TGPNSetting::afterMemberChosen(int) {
    pageTabs()->show();
    m_sensorBox->setVisible(currentPage() > 0);
    m_screen = 1;
    showPage(currentPage() < 0 ? 0 : currentPage());
}

void TGPNSetting::refreshTab() {
    // Without a member, a page or usable action rows, only the screen part is refreshed and the
    // boxes keep their contents.
    if (!member() || currentPage() < 0 || !usableActions()) {
        showScreen();
        return;
    }
    showPage(currentPage());
}

void TGPNSetting::pageChosen(int index) {
    const auto m = member();
    if (!m || index < 0) {
        showScreen();
        return;
    }
    const QString id = m->member.memberId;
    // Index 0 also resets m_sens, so a later layer click writes none of the sensor fields.
    if (index == 0) {
        m_sens = 0;
        const QList<SettingsRow> rows = settingsRows(*actions(), id, kStartRow, kStartRow);
        if (!rows.isEmpty()) {
            const modules::ActionRow& r = rows.first().row;
            // The graphic index is the row's dataAd clamped to 0..15. The text index is dataGr
            // minus 144, so dataGr 147 selects index 3, and a dataGr of 0 selects index 0.
            m_graf->setCurrentIndex(qBound(0, r.dataAd, 15));
            m_text->setCurrentIndex(r.dataGr != 0 ? qBound(0, r.dataGr - 144, 15) : 0);
        }
    } else {
        m_sens = index;
        // A sensor tab reads three action rows starting at sensorFirstRow(index), and m_sens is
        // set to the tab number.
        const int first = sensorFirstRow(index);
        fillSensorBox(sensorBoxOf(settingsRows(*actions(), id, first, first + 2)));
    }
    showScreen();
}

// --- The screen ----------------------------------------------------------------------------

void TGPNSetting::showScreen() {
    const data::RowId row = screenRow();
    m_screenField->setText(row ? texts()->rowValue(row, QStringLiteral("ScreenNr")).toString()
                               : QString());
    const QString own =
        row ? texts()->rowValue(row, QStringLiteral("Picture")).toString() : QString();
    // The row's own picture is resolved against the project directory. If that file does not
    // exist, the default picture under the application directory is used instead.
    const QString path = picturePath(own, context().store.ProjDir());
    QString shown;
    if (!path.isEmpty() && QFileInfo(path).isFile())
        shown = path;
    else if (const QString fallback = defaultPicturePath(context().store.AppDir());
             QFileInfo(fallback).isFile())
        shown = fallback;
    // When neither file exists, the path field shows the stored name and the view keeps the
    // previous image. An image that cannot be read also leaves the view unchanged.
    if (shown.isEmpty()) {
        m_path->setText(own);
        return; // the picture stays as it was
    }
    m_path->setText(shown);
    QImageReader reader(shown);
    const QImage image = reader.read();
    if (!image.isNull())
        m_view->setPicture(image);
}

void TGPNSetting::StepScreen(int step) {
    // The screen is clamped to the range 1 to kPictureScreens.
    m_screen = qBound(1, m_screen + step, kPictureScreens);
    showScreen();
}

void TGPNSetting::SelectPicture() {
    const data::RowId row = screenRow();
    // Without a text row for this member and screen, there is nowhere to store the choice, so
    // nothing happens.
    if (!row)
        return;
    const QString chosen = context().platform.chooseOpenFile(
        QStringLiteral("Selecteer een tekening"), context().store.ProjDir(),
        QStringLiteral("Bitmaps (*.bmp)"));
    if (chosen.isEmpty())
        return;
    // What gets stored is the path form returned by storedPicturePath, not the chosen path as it
    // was typed.
    const Result<QString> picture = storedPicturePath(chosen, context().store.ProjDir());
    if (!picture) {
        showWarning(picture.errorText());
        return;
    }
    data::Table* t = texts();
    const data::Bookmark before = t->bookmark();
    const bool filtered = t->isFiltered();
    // The filter is lifted so gotoRow can reach the row; the filter and the previous bookmark are
    // restored afterwards whether the edit succeeded or not.
    t->setFiltered(false);
    // The chain stops at the first step that fails. In that case the table's error text becomes
    // the status, and the edit is cancelled below.
    bool stored = t->gotoRow(row) && t->edit() && t->setValue(QStringLiteral("Picture"), *picture);
    Status posted = stored ? t->post() : Status(makeError(t->errorString()));
    if (!posted)
        t->cancel();
    t->setFiltered(filtered);
    // A bookmark of 0 is not returned to.
    if (before != 0)
        t->gotoBookmark(before);
    if (!posted) {
        showWarning(posted.errorText());
        return;
    }
    // The text table is saved right away, so the chosen picture reaches its file even if the
    // window is never closed.
    if (const Status s = context().store.saveTable(t); !s)
        showWarning(s.errorText());
    showScreen();
}

void TGPNSetting::ProgrammeerScherm() {
    const auto m = memberToChange();
    // A second press while a transfer is still running is ignored; the button is also disabled
    // until transferProgress ends the transfer.
    if (!m || m_transferring)
        return;
    // The member at the next address on the same bank goes into both the target check and the
    // transfer.
    const BankOneUser next = memberAtNextAddress(*members(), m->group(), m->address());
    if (const Status s = checkPictureTarget(m->address(), m_screen, next); !s) {
        showWarning(s.errorText());
        return;
    }
    const data::RowId row = screenRow();
    const QString own =
        row ? texts()->rowValue(row, QStringLiteral("Picture")).toString() : QString();
    const Result<QString> file =
        pictureFileToSend(own, context().store.ProjDir(), context().store.AppDir());
    if (!file) {
        showWarning(file.errorText());
        return;
    }
    const Result<PanelPicture> picture = PanelPicture::load(*file);
    if (!picture) {
        showWarning(picture.errorText());
        return;
    }
    // A picture of another size is sent cut or filled: said before the question.
    if (const QString note = pictureSizeNote(picture->sourceSize()); !note.isEmpty())
        showWarning(note);
    if (context().platform.showMessage(MessageKind::Warning, kProgramQuestion,
                                       MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    const Result<bus::Sequence> transfer =
        pictureTransfer(m->group(), m->address(), m_screen, *picture, next);
    if (!transfer) {
        showWarning(transfer.errorText());
        return;
    }
    m_transferring = true;
    m_program->setEnabled(false);
    m_progress->setValue(0);
    m_progress->show();
    // The total is taken from the sequence's size before sending, and transferProgress measures
    // what is still pending against it.
    m_transferTotal = static_cast<int>(transfer->size());
    commander().sendSequence(*transfer);
    // The first call is made immediately: if nothing is pending, or no link is up, the transfer
    // ends here and the timer never starts.
    transferProgress();
    if (m_transferring)
        m_progressTimer->start();
}

void TGPNSetting::transferProgress() {
    // Pending telegrams are counted as half the pending bytes and capped at the total. For
    // example, with a total of 900 and 300 pending, 600 count as sent and the bar shows 200.
    const qint64 pending = context().sender.pendingBytes() / 2; // telegrams not yet out
    const int sent = m_transferTotal - static_cast<int>(qMin<qint64>(pending, m_transferTotal));
    m_progress->setValue(sent / 3);
    // The transfer continues only while something is pending and at least one link is up;
    // otherwise the bar is hidden and the button is enabled again.
    if (pending > 0 && context().sender.anyLinkUp())
        return;
    m_progressTimer->stop();
    m_progress->hide();
    m_transferring = false;
    m_program->setEnabled(true);
}

// --- Activating screens ---------------------------------------------------------------------

void TGPNSetting::ActivateText(int screen) {
    const auto m = member();
    // The code is optional: a screen number with no code, or a missing member, sends nothing and
    // gives no warning.
    const auto code = textScreenCode(screen);
    if (m && code)
        commander().sendSequence(activateScreen(m->group(), m->address(), *code));
}

void TGPNSetting::ActivateGraphic(int screen) {
    const auto m = member();
    const auto code = graphicScreenCode(screen);
    if (m && code)
        commander().sendSequence(activateScreen(m->group(), m->address(), *code));
}

void TGPNSetting::Activeren() {
    if (!member())
        return;
    // The current screen is checked before anything is sent, and a failed check shows its text as
    // a warning.
    if (const Status s = checkPictureScreen(m_screen); !s) {
        showWarning(s.errorText());
        return;
    }
    ActivateGraphic(m_screen);
}

// --- The sensor box -------------------------------------------------------------------------

void TGPNSetting::fillSensorBox(const SensorFields& f) {
    // The order here matches m_fields and the names given in buildSensorBox.
    const QString values[] = {f.gs1, f.as1, f.ts1, f.bs1, f.ps1, f.ss1, f.bi1, f.pi1, f.si1};
    for (int i = 0; i < 9; ++i)
        m_fields[i]->setText(values[i]);
}

SensorFields TGPNSetting::sensorBox() const {
    return {m_fields[0]->text(), m_fields[1]->text(), m_fields[2]->text(),
            m_fields[3]->text(), m_fields[4]->text(), m_fields[5]->text(),
            m_fields[6]->text(), m_fields[7]->text(), m_fields[8]->text()};
}

void TGPNSetting::WisSensor() {
    fillSensorBox(clearedSensor());
}

void TGPNSetting::KiesPositie(bool setValue) {
    // On the start tab, or with no page, no position can be chosen.
    if (currentPage() <= 0)
        return;
    // Adding 20 marks a set-value place. For example, tab 5 with setValue gives 25, and
    // layerClicked then fills bi1, pi1 and si1.
    m_sens = currentPage() + (setValue ? 20 : 0);
    m_view->setLayerShown(true);
}

void TGPNSetting::layerClicked() {
    bool ok = false;
    // The cell comes from the read-only field that the last hover wrote. Text that is not a
    // number, or a cell below 1, is ignored.
    const int cell = m_cell->text().toInt(&ok);
    if (!ok || cell < 1)
        return;
    const CellPlace place = cellPlace(cell, m_screen);
    SensorFields f = sensorBox();
    const QString bank = QString::number(place.bank);
    const QString position = QString::number(place.position);
    const QString screen = QString::number(place.screenByte);
    // An m_sens outside both ranges, such as 0 after the start tab, leaves all fields unchanged,
    // although the box is still refilled.
    if (m_sens >= 1 && m_sens <= 16) {
        f.bs1 = bank;
        f.ps1 = position;
        f.ss1 = screen;
    } else if (m_sens >= 21 && m_sens <= 36) {
        f.bi1 = bank;
        f.pi1 = position;
        f.si1 = screen;
    }
    fillSensorBox(f);
}

void TGPNSetting::KoppelDisp1() {
    const auto m = member();
    data::Table* d = displays();
    if (!m || !d)
        return;
    // coupleDisplay1 takes the display table and the current box contents and returns the fields
    // to show, or an error to warn about.
    const Result<SensorFields> coupled = coupleDisplay1(*d, m->member.memberId, sensorBox());
    if (!coupled) {
        showWarning(coupled.errorText());
        return;
    }
    fillSensorBox(*coupled);
}

void TGPNSetting::DataInvoegen() {
    data::Table* t = actions();
    // Only the first action row is marked; with no member, no table, no page or an empty table,
    // nothing happens.
    if (!member() || !t || currentPage() < 0 || !t->first())
        return;
    if (!t->edit() || !t->setValue(QStringLiteral("On_Off"), true)) {
        showWarning(t->errorString());
        return;
    }
    // A failed post is cancelled, so the row does not stay in edit mode.
    if (const Status s = t->post(); !s) {
        t->cancel();
        showWarning(s.errorText());
        return;
    }
    // The flag makes changeEvent refresh the tab once this window is active again after the
    // lookup.
    m_awaitingPick = true;
    showLookup(members::kLookupModePlainTarget,
               members::lookupCategory(members::LookupCategory::ThermostatSensors).filter);
}

// --- Saving and programming -------------------------------------------------------------------

void TGPNSetting::Bewaren() {
    const auto m = memberToChange();
    if (!m || currentPage() < 0 || !actions())
        return;
    const QString id = m->member.memberId;
    QList<SettingsRowValues> values;
    // On the start page the row range is kStartRow to kFixedStartRow; a sensor page uses
    // sensorFirstRow and the three rows after it.
    int first = kStartRow;
    int last = kFixedStartRow;
    if (currentPage() == 0) {
        values = startRows(m_graf->currentIndex(), m_text->currentIndex());
    } else {
        // Every field is checked before a row is stored or sent.
        const Result<QList<SettingsRowValues>> rows = sensorRows(currentPage(), sensorBox());
        if (!rows) {
            showWarning(rows.errorText());
            return;
        }
        values = *rows;
        first = sensorFirstRow(currentPage());
        last = first + 3;
    }
    if (const Status s = storeSettingsRows(*actions(), id, values); !s) {
        showWarning(s.errorText());
        return;
    }
    // A failed file save is warned about but does not stop the rows from being sent.
    if (const Status s = context().store.saveTable(actions()); !s)
        showWarning(s.errorText());
    sendSettingsRows(first, last);
}

// The rows are read back from the action table for the given range after storing, and all of them
// go out as one programming sequence.
void TGPNSetting::sendSettingsRows(int first, int last) {
    const auto m = memberToChange();
    if (!m)
        return;
    QList<modules::ActionRow> rows;
    for (const SettingsRow& r : settingsRows(*actions(), m->member.memberId, first, last))
        rows << r.row;
    commander().sendSequence(programSettingsRows(*m, rows));
}

} // namespace zvr::panel
