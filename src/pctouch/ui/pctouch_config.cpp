/*
 * A window for editing one touch button. It shows the button's action rows in a read-only grid,
 * its own fields (caption, picture, ActionID, start file) and buttons to save. editCurrentButton
 * filters the actions table to the current button's rows, remembers the earlier filter once, and
 * fills the edits from the buttons table's current row. save stores the edits through saveButton,
 * shows the button's screen and has the panel rebuild its buttons and leave change mode.
 * closeEvent posts a pending action edit, restores the earlier filter, then calls the saveTables
 * and relink hooks. Double-clicks in the grid change Flank and On_Off directly.
 */
#include "pctouch/ui/pctouch_config.h"

#include "data/filter.h"
#include "data/ui/table_binder.h"
#include "platform/platform.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zvr::pctouch {

using namespace Qt::StringLiterals;
using data::Table;

namespace {

// Read-only edits hold values the user can only take from an action row, through the arrow
// buttons.
QLineEdit* makeEdit(QWidget* parent, const QString& objectName, bool readOnly = false) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(readOnly);
    return edit;
}

QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

} // namespace

TPCTouchConfig::TPCTouchConfig(TouchTables tables, Platform& platform, TouchWindowHooks hooks,
                               QWidget* parent, TouchConfigForm form)
    : QWidget(parent, Qt::Window), m_tables(tables), m_platform(platform),
      m_hooks(std::move(hooks)), m_form(std::move(form)) {
    setObjectName(u"TPCTouchConfig"_s);
    setWindowTitle(u"Zelvaron PC Touchscreen: Action Configurator"_s);
    buildLayout();
}

TPCTouchConfig::~TPCTouchConfig() = default;

void TPCTouchConfig::buildLayout() {
    auto* layout = new QVBoxLayout(this);

    // The button's four action rows.
    auto* actions = new QGroupBox(u"Acties van de knop"_s, this);
    actions->setObjectName(u"gbActions"_s);
    auto* actionLayout = new QHBoxLayout(actions);
    m_grid = makeGrid(actions, u"dbgActions"_s);
    m_actionBinder = new data::TableBinder(m_tables.actions, this);
    // The address column's field name comes from m_form, so the same grid fits forms with
    // different address fields.
    data::TableModel* model = m_actionBinder->bindGrid(m_grid, {{u"Agr"_s, u"G"_s},
                                                                {m_form.aadColumn, u"A"_s},
                                                                {u"AName"_s, u"Action Name"_s},
                                                                {u"AFct"_s, u"Function"_s},
                                                                {u"AFlank"_s, u"Flank"_s},
                                                                {u"On_Off"_s, u"On_Off"_s}});
    // The grid cannot be typed in. The only in-place changes are the double-click handlers, which
    // work on the table itself.
    model->setReadOnly(true);
    fitTargetColumns(m_grid);
    connect(m_grid, &QTableView::doubleClicked, this, &TPCTouchConfig::actionDoubleClicked);
    actionLayout->addWidget(m_grid, 1);

    // One "<-" per action row: the button stands for that row's member.
    auto* arrows = new QVBoxLayout;
    // There is one arrow per register from 1 to 4. `n` is captured by value, so each arrow calls
    // takeMember with its own register.
    for (int n = 1; n <= 4; ++n) {
        auto* arrow = makeButton(actions, u"btnUseRow"_s + QString::number(n), u"<-"_s,
                                 u"De knop staat voor de uitgang van actielijn %1."_s.arg(n));
        connect(arrow, &QPushButton::clicked, this, [this, n] { takeMember(n); });
        arrows->addWidget(arrow);
    }
    arrows->addStretch();
    actionLayout->addLayout(arrows);
    layout->addWidget(actions, 1);

    auto* actionButtons = new QHBoxLayout;
    auto* insert = makeButton(this, u"btnInsertData"_s, u"Data invoegen..."_s,
                              u"Klik om een nieuwe functie in te voegen."_s);
    connect(insert, &QPushButton::clicked, this, &TPCTouchConfig::insertData);
    auto* clear = makeButton(this, u"btnClearAction"_s, u"Wis actie"_s);
    connect(clear, &QPushButton::clicked, this, &TPCTouchConfig::clearCurrentAction);
    actionButtons->addWidget(insert);
    actionButtons->addWidget(clear);
    actionButtons->addStretch();
    layout->addLayout(actionButtons);

    // The button's fields.
    auto* fields = new QGroupBox(u"Knop"_s, this);
    fields->setObjectName(u"gbButton"_s);
    auto* grid = new QGridLayout(fields);
    m_actionId = makeEdit(fields, u"edActionID"_s, true);
    m_memberName = makeEdit(fields, u"edAutoCaption"_s, true);
    m_caption = makeEdit(fields, u"edButCap"_s);
    m_caption->setMaxLength(50);
    m_caption->setPlaceholderText(u"Automatische omschrijving vanuit de software"_s);
    m_picture = makeEdit(fields, u"edGlyph"_s);
    m_picture->setMaxLength(100);
    m_startIt = makeEdit(fields, u"edStartIt"_s);
    m_startIt->setMaxLength(100);
    int row = 0;
    grid->addWidget(makeLabel(fields, u"lblActionID"_s, u"ActionID"_s), row, 0);
    grid->addWidget(m_actionId, row++, 1);
    grid->addWidget(makeLabel(fields, u"lblAutoCaption"_s, u"Automatische omschrijving"_s), row, 0);
    grid->addWidget(m_memberName, row++, 1);
    grid->addWidget(makeLabel(fields, u"lblButCap"_s, u"Aangepaste omschrijving"_s), row, 0);
    grid->addWidget(m_caption, row++, 1);
    grid->addWidget(makeLabel(fields, u"lblGlyph"_s, u"Tekening"_s), row, 0);
    grid->addWidget(m_picture, row, 1);
    auto* choosePicture = makeButton(fields, u"btnGlyph"_s, u"..."_s,
                                     u"Gebruik deze knop om een tekening te zoeken."_s);
    connect(choosePicture, &QPushButton::clicked, this, &TPCTouchConfig::choosePicture);
    choosePicture->setMaximumWidth(40);
    grid->addWidget(choosePicture, row++, 2, Qt::AlignLeft);
    grid->addWidget(makeLabel(fields, u"lblStartIt"_s, u"Bestanden activeren"_s), row, 0);
    grid->addWidget(m_startIt, row, 1);
    auto* startButtons = new QHBoxLayout;
    QWidget* startFiles =
        makeStartFileButtons(fields, {}, m_platform, m_hooks.picturesFolder,
                             [this](const QString& text) { m_startIt->setText(text); });
    startButtons->addWidget(startFiles);
    auto* help =
        makeButton(fields, u"btnHelpStartIt"_s, u"?"_s, u"Help - Externe acties starten."_s);
    connect(help, &QPushButton::clicked, this, [this] { showStartFileHelp(m_platform); });
    startButtons->addWidget(help);
    startButtons->addStretch();
    grid->addLayout(startButtons, row++, 2);
    grid->setColumnStretch(1, 1);
    // Forms without a picture and start file hide those rows by object name. The edits still
    // exist, and storeFields still reads the texts that editCurrentButton put in them.
    if (!m_form.pictureAndStartFile) {
        for (const QString& name : {u"lblGlyph"_s, u"edGlyph"_s, u"btnGlyph"_s, u"lblStartIt"_s,
                                    u"edStartIt"_s, u"btnHelpStartIt"_s})
            if (auto* widget = fields->findChild<QWidget*>(name))
                widget->hide();
        startFiles->hide();
    }
    layout->addWidget(fields);

    auto* bottom = new QHBoxLayout;
    auto* empty = makeButton(this, u"btnEmptyPosition"_s, u"Lege positie"_s);
    connect(empty, &QPushButton::clicked, this, &TPCTouchConfig::emptyPosition);
    auto* keyboard = makeButton(this, u"btnKeyboard"_s, u"Toetsenbord"_s);
    // Without a keyboard factory the button is disabled and m_keyboards stays null.
    // toggleKeyboards and hideKeyboards both check for that.
    keyboard->setEnabled(bool(m_hooks.makeKeyboards));
    connect(keyboard, &QPushButton::clicked, this, &TPCTouchConfig::toggleKeyboards);
    auto* saveClose = makeButton(this, u"btnSaveClose"_s, u"Opslaan en afsluiten"_s);
    connect(saveClose, &QPushButton::clicked, this, [this] {
        if (save())
            close();
    });
    auto* saveNext = makeButton(this, u"btnSaveNext"_s, u"Opslaan en volgende aanmaken"_s);
    connect(saveNext, &QPushButton::clicked, this, [this] {
        // A new button is created only after a save that succeeded, and only when a panel is
        // attached.
        if (save() && m_panel)
            m_panel->CreateNewButton();
    });
    for (QPushButton* button : {empty, keyboard})
        bottom->addWidget(button);
    bottom->addStretch();
    for (QPushButton* button : {saveNext, saveClose})
        bottom->addWidget(button);
    layout->addLayout(bottom);

    if (m_hooks.makeKeyboards) {
        m_keyboards = m_hooks.makeKeyboards(this);
        m_keyboards->setObjectName(u"pnlKeyboards"_s);
        m_keyboards->hide();
        layout->addWidget(m_keyboards);
    }
}

void TPCTouchConfig::editCurrentButton() {
    Table& buttons = *m_tables.buttons;
    Table& actions = *m_tables.actions;
    const QString name = buttons.value(u"Name"_s).toString();
    // The filter is remembered only on the first restriction. Editing several buttons in turn
    // therefore still restores the filter from before the first one.
    if (!m_restricted) {
        m_previousFilter = actions.filter();
        m_previousFiltered = actions.isFiltered();
        m_restricted = true;
    }
    // A failing filter is reported, but the fields are still filled. first() puts the cursor on
    // the button's first action row.
    reportFailure(m_platform, actions.applyFilter(u"Button = "_s + data::quoteFilterValue(name)));
    actions.first();
    m_caption->setText(buttons.value(u"ButCap"_s).toString());
    m_picture->setText(buttons.value(u"GlyphOn"_s).toString());
    m_actionId->setText(buttons.value(u"ActionID"_s).toString());
    m_memberName->setText(buttons.value(kActionCapt).toString());
    m_startIt->setText(buttons.value(u"StartIt"_s).toString());
    show();
    raise();
    activateWindow();
}

bool TPCTouchConfig::save() {
    hideKeyboards();
    const Result<ButtonSave> saved = storeFields();
    if (!saved) {
        reportFailure(m_platform, saved.error());
        return false;
    }
    // Without an identity the user is told, false is returned and the window stays open with its
    // edits intact.
    if (*saved == ButtonSave::NoIdentity) {
        m_platform.showMessage(MessageKind::Information, kNoIdentityMessage, MessageButtons::Ok);
        return false;
    }
    // The edits are cleared only after a successful store.
    for (QLineEdit* edit : {m_caption, m_picture, m_actionId, m_memberName, m_startIt})
        edit->clear();
    // The screen is read from the buttons table's current row after saveButton, and that screen is
    // the one shown.
    const QString screen = m_tables.buttons->value(u"Screen"_s).toString();
    reportFailure(m_platform, showScreen(m_tables, screen));
    if (m_panel) {
        m_panel->SetButtons();
        m_panel->leaveChangeMode();
    }
    return true;
}

Result<ButtonSave> TPCTouchConfig::storeFields() {
    return saveButton(*m_tables.buttons, {m_caption->text(), m_picture->text(), m_actionId->text(),
                                          m_startIt->text()});
}

void TPCTouchConfig::closeEvent(QCloseEvent* event) {
    hideKeyboards();
    Table& actions = *m_tables.actions;
    // An action row still being edited is posted first. A failure is reported, and the close goes
    // on.
    if (actions.isEditing())
        reportFailure(m_platform, actions.post());
    restoreActionFilter();
    QWidget::closeEvent(event);
    // The hooks receive both tables after the action filter is back to its earlier state.
    if (m_hooks.saveTables)
        m_hooks.saveTables({m_tables.buttons, m_tables.actions});
    if (m_hooks.relink)
        m_hooks.relink();
}

void TPCTouchConfig::restoreActionFilter() {
    if (!m_restricted)
        return;
    m_restricted = false;
    Table& actions = *m_tables.actions;
    // If the earlier filter cannot be set again, filtering is turned off, so the table shows all
    // its rows rather than just this button's.
    if (actions.setFilter(m_previousFilter))
        actions.setFiltered(m_previousFiltered);
    else
        actions.setFiltered(false);
}

void TPCTouchConfig::actionDoubleClicked(const QModelIndex& index) {
    Table& actions = *m_tables.actions;
    // The table cursor moves to the clicked row before any change, whichever column was clicked.
    if (!index.isValid() || !actions.moveTo(index.row()))
        return;
    const auto* model = static_cast<const data::TableModel*>(m_grid->model());
    const int column = model->tableColumn(index.column());
    // A negative index means the view column has no table column, and nothing changes.
    if (column < 0)
        return;
    const QString field = actions.column(column).name;
    // Both flank field names are accepted. Columns other than the flank and On_Off change nothing.
    if (field == u"AFlank"_s || field == u"Flank"_s)
        reportFailure(m_platform, cycleFlank(actions));
    else if (field == u"On_Off"_s)
        reportFailure(m_platform, toggleOnOff(actions));
}

void TPCTouchConfig::insertData() {
    Table& actions = *m_tables.actions;
    if (!actions.hasCurrentRow())
        return;
    // The insert hook runs only after prepareDataInsert succeeds. It gets the chooser form that
    // fits the current action row.
    if (const Status s = prepareDataInsert(actions); !s) {
        reportFailure(m_platform, s);
        return;
    }
    if (m_hooks.insertData)
        m_hooks.insertData(&actions, chooserFormFor(actions));
}

void TPCTouchConfig::clearCurrentAction() {
    Table& actions = *m_tables.actions;
    if (!actions.hasCurrentRow())
        return;
    // The row is cleared only after the user confirms.
    if (!confirmDelete(m_platform, u"De actie van deze lijn wissen?"_s))
        return;
    reportFailure(m_platform, clearAction(actions));
}

void TPCTouchConfig::takeMember(int registerNr) {
    const std::optional<ButtonMember> member = takeMemberOfRow(*m_tables.actions, registerNr);
    // When the row yields no member, the edits stay as they were. Taken values reach the table
    // only on save.
    if (!member)
        return;
    m_actionId->setText(member->actionId);
    m_memberName->setText(member->name);
}

void TPCTouchConfig::choosePicture() {
    const QString file = m_platform.chooseOpenFile(
        u"Gebruik deze knop om een tekening te zoeken."_s,
        m_hooks.picturesFolder ? m_hooks.picturesFolder() : QString(), u"Tekeningen (*.bmp)"_s);
    if (!file.isEmpty())
        m_picture->setText(QFileInfo(file).fileName());
}

void TPCTouchConfig::emptyPosition() {
    // The row is marked, and the caption and ActionID edits are set to the empty-button name even
    // if marking failed. The next save stores those texts.
    reportFailure(m_platform, markEmptyPosition(*m_tables.buttons));
    m_caption->setText(QString(kEmptyButton));
    m_actionId->setText(QString(kEmptyButton));
}

void TPCTouchConfig::toggleKeyboards() {
    if (m_keyboards)
        m_keyboards->setVisible(!m_keyboards->isVisible());
}

void TPCTouchConfig::hideKeyboards() {
    if (m_keyboards)
        m_keyboards->hide();
}

} // namespace zvr::pctouch
