/*
 * The touchscreen panel is a frameless, maximised black window with a navigation column on the
 * left (fixed picture buttons plus one button per navigation row) and, to its right, the button
 * area of the chosen screen. SetNavigation and SetButtons rebuild both areas from the tables
 * whenever the data or the layout change, and raiseOverlays keeps the settings bar, its
 * sub-panels, the general and navigation boxes, the code box and the cleaning cover above the
 * rebuilt widgets. m_mode decides what a press does: in Normal mode it selects a screen or sends
 * bus telegrams on press and release, and in the other modes it changes or removes a screen or
 * button. A one-second press timer drives the press counter, which shows the saver or remakes the
 * bus link, and a second timer counts down screen cleaning. Replaced widgets are parked under
 * m_bin and deleted later.
 */
#include "pctouch/ui/pctouch_screen.h"

#include "data/table.h"
#include "pctouch/pctouch_tables.h"
#include "pctouch/touch_rows.h"
#include "pctouch/ui/pctouch_boxes.h"
#include "pctouch/ui/pctouch_config.h"
#include "pctouch/ui/touch_ui_support.h"
#include "platform/platform.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <tuple>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace zvr::pctouch {

namespace {

// Runs an optional hook only when it is set, so an unset entry in TouchScreenHooks does nothing.
void call(const std::function<void()>& f) {
    if (f)
        f();
}

// The pictures of the fixed buttons: the style's own symbols, by the button's name.
QIcon pictureOf(const QWidget* widget, const QString& name) {
    // The table is built on the first call; a name that is not in it gets an empty icon.
    static const QHash<QString, QStyle::StandardPixmap> symbols = {
        {u"imgExit"_s, QStyle::SP_DialogCloseButton},
        {u"imgSettings"_s, QStyle::SP_FileDialogDetailedView},
        {u"imgClock"_s, QStyle::SP_BrowserReload},
        {u"imgThermo"_s, QStyle::SP_DriveHDIcon},
        {u"imgRGB"_s, QStyle::SP_DesktopIcon},
        {u"imgConnect"_s, QStyle::SP_DialogYesButton},
        {u"imgDisconnect"_s, QStyle::SP_DialogNoButton},
        {u"imgManual"_s, QStyle::SP_DialogHelpButton},
        {u"imgProgramSettings"_s, QStyle::SP_ComputerIcon}};
    const auto it = symbols.find(name);
    return it == symbols.end() ? QIcon() : widget->style()->standardIcon(*it);
}

QPushButton* picture(QWidget* parent, const QString& name, const QString& hint, QPoint at) {
    auto* button = makeButton(parent, name, {}, hint);
    // The button is placed at a fixed 50 by 50 geometry on its parent, with no layout, and carries
    // a 32 by 32 icon.
    button->setGeometry(at.x(), at.y(), 50, 50);
    button->setIcon(pictureOf(button, name));
    button->setIconSize(QSize(32, 32));
    return button;
}

} // namespace

TPCTouchscreen::TPCTouchscreen(PCTouchTables& tables, Platform& platform, TouchScreenHooks hooks,
                               QWidget* parent)
    : QWidget(parent), m_tables(tables), m_platform(platform), m_hooks(std::move(hooks)),
      m_bin(std::make_unique<QWidget>()) {
    setObjectName(u"TPCTouchscreen"_s);
    // A window of its own even when it is given a parent, without frame or title bar.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    setStyleSheet(u"#TPCTouchscreen { background: black; }"_s);
    setAttribute(Qt::WA_StyledBackground);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    // Without a layout hook, m_layout keeps its default values. The counter is given the same
    // layout either way, so its timing follows it.
    if (m_hooks.layout)
        m_layout = m_hooks.layout();
    m_counter.setLayout(m_layout);

    ReactionHooks reactionHooks;
    reactionHooks.platform = &m_platform;
    // Before an incoming reaction triggers a power action, the tables are written through
    // writeTables; without that hook a default-constructed Status is returned.
    reactionHooks.writeBeforePowerAction = [this] {
        return m_hooks.writeTables ? m_hooks.writeTables() : Status();
    };
    m_incoming = std::make_unique<TouchIncoming>(*m_tables.cdsPCTouchReact(), reactionHooks);
    // After incoming telegrams change the buttons table, SetFonts restyles the buttons and clears
    // the incoming mark.
    m_incoming->setRestyle([this] { SetFonts(); });

    // Both timers tick once a second: the press counter counts in these ticks, and cleaning counts
    // kCleaningSeconds of them.
    m_pressTimer = new QTimer(this);
    m_pressTimer->setInterval(1000);
    connect(m_pressTimer, &QTimer::timeout, this, &TPCTouchscreen::tick);
    m_cleaningTimer = new QTimer(this);
    m_cleaningTimer->setInterval(1000);
    connect(m_cleaningTimer, &QTimer::timeout, this, &TPCTouchscreen::cleaningTick);

    // This top image is the fallback SetButtons uses when the layout's TopImage file does not
    // exist.
    m_defaultTopImage = m_layout.TopImage;
    buildSettingsBar();
    buildCodeBox();
    m_general = new TouchGeneralBox(m_platform, m_hooks.picturesFolder, this);
    m_general->saved = [this](const TouchLayout& layout) { layoutSaved(layout); };
    m_general->hide();
    m_navBox = new TouchNavigationBox(m_platform, m_hooks.picturesFolder, this);
    m_navBox->saved = [this](const QString& caption, const QString& image) {
        navigationSaved(caption, image);
    };
    m_navBox->hide();

    // The overlays are created before SetNavigation so that raiseOverlays can lift them. m_area is
    // still null here, so no buttons appear until a screen is chosen or the window is shown.
    SetNavigation();
}

TPCTouchscreen::~TPCTouchscreen() = default;

void TPCTouchscreen::discard(QWidget*& widget) {
    // The widget may hold the button whose press or click is being handled: it goes when
    // that is over (or with this window).
    if (!widget)
        return;
    widget->hide();
    // Reparenting under m_bin takes the widget out of this window's children at once, so findChild
    // and raiseOverlays no longer see it, while deleteLater waits for the event loop. The pointer
    // is taken by reference so that the caller's field is cleared.
    widget->setParent(m_bin.get());
    widget->deleteLater();
    widget = nullptr;
}

void TPCTouchscreen::openNavigationBox(const QString& changing) {
    m_changingNav = changing;
    // The box is placed 20 pixels to the right of the navigation column and 70 pixels down.
    m_navBox->setGeometry(m_layout.NavWidth + 20, 70, 420, 160);
    data::Table& nav = *m_tables.cdsPCTouchNav();
    // An empty name opens the box for a new screen. Otherwise the current navigation row prefills
    // it, and m_changingNav keeps the name so that navigationSaved can find the row again.
    if (changing.isEmpty())
        m_navBox->openNew();
    else
        m_navBox->openChange(nav.value(u"Caption"_s).toString(), nav.value(u"Image"_s).toString());
}

void TPCTouchscreen::setConfigurator(TPCTouchConfig* config) {
    m_config = config;
    // The configurator gets this panel so that it can ask it to rebuild its buttons, leave change
    // mode and create the next button.
    if (config)
        config->setPanel(this);
}

void TPCTouchscreen::setStopIncoming(bool stop) {
    m_incoming->setStopIncoming(stop);
}

void TPCTouchscreen::buildSettingsBar() {
    m_settings = new QWidget(this);
    m_settings->setObjectName(u"pnlSettings"_s);
    m_settings->setAttribute(Qt::WA_StyledBackground);
    m_settings->setStyleSheet(u"#pnlSettings { background: grey; }"_s);
    m_settings->setMouseTracking(true);
    m_settings->installEventFilter(this);
    // Two rows: the pictures, the press count and the close button above; the buttons with a
    // text below.
    auto* rows = new QVBoxLayout(m_settings);
    auto* top = new QHBoxLayout;
    auto* bar = new QHBoxLayout;
    rows->addLayout(top);
    rows->addLayout(bar);
    auto add = [&](const QString& name, const QString& text, const QString& hint,
                   const std::function<void()>& action) {
        auto* b = makeButton(m_settings, name, text, hint);
        if (text.isEmpty())
            b->setIcon(pictureOf(b, name));
        (text.isEmpty() || name == u"btnSettingsClose"_s ? top : bar)->addWidget(b);
        if (action)
            connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    add(u"imgConnect"_s, {}, u"Verbinding maken"_s, [this] { call(m_hooks.makeLink); });
    add(u"imgDisconnect"_s, {}, u"Verbinding verbreken"_s, [this] { call(m_hooks.dropLink); });
    add(u"imgManual"_s, {}, u"Open de handleiding."_s, [this] { call(m_hooks.showManual); });
    m_counterLabel = new QLabel(u"0"_s, m_settings);
    m_counterLabel->setObjectName(u"lblCounter"_s);
    top->addWidget(m_counterLabel);
    top->addStretch();
    add(u"btnGeneral"_s, u"Algemene knop instellingen"_s, {}, [this] {
        hideSubPanels();
        m_general->load(m_layout);
        m_general->setGeometry(m_layout.NavWidth + 20, 70, 460, 560);
        m_general->show();
        m_general->raise();
    });
    add(u"btnIndexer"_s, u"Knoppen indexeren"_s, {}, [this] {
        // The indexer and reaction windows stop incoming telegrams while they are open;
        // editingWindowClosed resumes them.
        m_incoming->setStopIncoming(true);
        call(m_hooks.showIndexer);
    });
    m_navSub = subPanel(u"pnlNavSub"_s, u"btnNavCreate"_s, Mode::NavigationChange,
                        Mode::NavigationRemove, [this] { openNavigationBox({}); });
    QPushButton* navButtons = add(u"btnNavButtons"_s, u"Navigatie knoppen"_s, {}, {});
    m_butSub = subPanel(u"pnlButSub"_s, u"btnButCreate"_s, Mode::ButtonChange, Mode::ButtonRemove,
                        [this] { CreateNewButton(); });
    QPushButton* actionButtons = add(u"btnActButtons"_s, u"Actie   knoppen"_s, {}, {});
    // The sub-panel is placed directly under its bar button, in this window's coordinates, after
    // the other sub-panel is hidden.
    auto showSub = [this](QWidget* sub, QPushButton* under) {
        hideSubPanels();
        const QPoint at = under->mapTo(this, QPoint(0, under->height()));
        sub->adjustSize();
        sub->move(at);
        sub->show();
        sub->raise();
    };
    connect(navButtons, &QPushButton::clicked, this,
            [this, showSub, navButtons] { showSub(m_navSub, navButtons); });
    connect(actionButtons, &QPushButton::clicked, this,
            [this, showSub, actionButtons] { showSub(m_butSub, actionButtons); });
    add(u"btnClean"_s, u"Scherm reinigen"_s,
        u"Met deze knop wordt het scherm gedurende 1 minuut onbruikbaar gemaakt om het "
        u"aanraakscherm te reinigen."_s,
        [this] { startCleaning(); });
    add(u"btnReactions"_s, u"Reactie   knoppen"_s, {}, [this] {
        m_incoming->setStopIncoming(true);
        call(m_hooks.showReactions);
    });
    add(u"imgProgramSettings"_s, {}, u"Instellingen van het programma"_s,
        [this] { call(m_hooks.showProgramSettings); });
    add(u"btnSettingsClose"_s, u"X"_s, {}, [this] { hideSettings(); });
    m_settings->hide();
}

QWidget* TPCTouchscreen::subPanel(const QString& name, const QString& createName, Mode change,
                                  Mode remove, const std::function<void()>& create) {
    auto* sub = new QWidget(this);
    sub->setObjectName(name);
    sub->setAttribute(Qt::WA_StyledBackground);
    sub->setStyleSheet(u"#"_s + name + u" { background: grey; }"_s);
    auto* column = new QVBoxLayout(sub);
    auto* created = makeButton(sub, createName, u"Aanmaken"_s);
    column->addWidget(created);
    connect(created, &QPushButton::clicked, this, [this, create] {
        hideSubPanels();
        create();
    });
    // The prefix follows the panel name: pnlNavSub gives btnNavChange and btnNavRemove (the latter
    // renamed on show), and any other name gives btnButChange and btnButRemove.
    const QString prefix = name == u"pnlNavSub"_s ? u"btnNav"_s : u"btnBut"_s;
    for (const auto& [suffix, text, mode] : {std::tuple{u"Change"_s, u"Wijzigen"_s, change},
                                             std::tuple{u"Remove"_s, u"Verwijderen"_s, remove}}) {
        auto* b = makeButton(sub, prefix + suffix, text);
        column->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, mode] {
            // Changing buttons works without the bus: the configurator makes the link again.
            if (mode == Mode::ButtonChange)
                call(m_hooks.dropLink);
            // Choosing a mode closes the bar, and the next press on a navigation or action button
            // is handled in that mode.
            m_mode = mode;
            hideSettings();
        });
    }
    sub->hide();
    return sub;
}

void TPCTouchscreen::hideSubPanels() {
    m_navSub->hide();
    m_butSub->hide();
}

void TPCTouchscreen::hideSettings() {
    hideSubPanels();
    m_settings->hide();
}

void TPCTouchscreen::buildCodeBox() {
    m_codeBox = new QWidget(this);
    m_codeBox->setObjectName(u"pnlCode"_s);
    m_codeBox->setAttribute(Qt::WA_StyledBackground);
    m_codeBox->setStyleSheet(u"#pnlCode { background: silver; }"_s);
    auto* codeLayout = new QVBoxLayout(m_codeBox);
    m_codeTitle = new QLabel(m_codeBox);
    m_codeTitle->setObjectName(u"lblCodeTitle"_s);
    QFont bold = m_codeTitle->font();
    bold.setBold(true);
    m_codeTitle->setFont(bold);
    codeLayout->addWidget(m_codeTitle);
    m_codeText = new QLabel(m_codeBox);
    m_codeText->setObjectName(u"lblCode"_s);
    m_codeEdit = new QLineEdit(m_codeBox);
    m_codeEdit->setObjectName(u"edtCode"_s);
    m_codeEdit->setEchoMode(QLineEdit::Password);
    codeLayout->addWidget(m_codeText);
    codeLayout->addWidget(m_codeEdit);
    auto* buttons = new QHBoxLayout;
    auto* keyboard = makeButton(m_codeBox, u"btnCodeKeyboard"_s, u"Toetsenbord"_s);
    // Without the makeKeyboards hook the button is disabled. NoFocus keeps the focus in the code
    // edit, so typing carries on after a click.
    keyboard->setEnabled(bool(m_hooks.makeKeyboards));
    keyboard->setFocusPolicy(Qt::NoFocus);
    connect(keyboard, &QPushButton::clicked, this, [this] {
        if (!m_keyboards)
            return;
        m_keyboards->setVisible(!m_keyboards->isVisible());
        // The box is resized to fit the keyboards being shown or hidden.
        m_codeBox->adjustSize();
        m_codeEdit->setFocus();
    });
    auto* codeClose = makeButton(m_codeBox, u"btnCodeClose"_s, u"Sluiten"_s);
    connect(codeClose, &QPushButton::clicked, m_codeBox, &QWidget::hide);
    buttons->addWidget(keyboard);
    buttons->addStretch();
    buttons->addWidget(codeClose);
    codeLayout->addLayout(buttons);
    if (m_hooks.makeKeyboards) {
        m_keyboards = m_hooks.makeKeyboards(m_codeBox);
        m_keyboards->setObjectName(u"pnlCodeKeyboards"_s);
        m_keyboards->hide();
        codeLayout->addWidget(m_keyboards);
    }
    // The code is checked on every keystroke, so there is no confirm button.
    connect(m_codeEdit, &QLineEdit::textChanged, this, &TPCTouchscreen::codeTyped);
    m_codeBox->hide();
}

void TPCTouchscreen::buildFixedPictures() {
    const int l = kNavLeft;
    auto* exit = picture(m_nav, u"imgExit"_s, u"Toestel Afsluiten"_s, {l, 1});
    connect(exit, &QPushButton::clicked, this, &TPCTouchscreen::exitPressed);
    auto* settings = picture(m_nav, u"imgSettings"_s, u"Touchscreen stellingen"_s, {l + 55, 1});
    connect(settings, &QPushButton::clicked, this, &TPCTouchscreen::settingsPressed);
    // The clock, thermostat and colour screens: shown beside the panel, the idle count reset.
    const auto subScreen = [this](QPushButton* button, const std::function<void()>& show) {
        // A sub-screen button whose hook is unset is disabled, so the empty function is never
        // called.
        button->setEnabled(bool(show));
        connect(button, &QPushButton::clicked, this, [this, show] {
            m_counter.pressed();
            show();
        });
    };
    subScreen(picture(m_nav, u"imgClock"_s, u"Scherm voor klokinstellingen"_s, {l, 56}),
              m_hooks.showClockScreen);
    subScreen(picture(m_nav, u"imgThermo"_s, u"Thermostaat instellingen"_s, {l + 55, 56}),
              m_hooks.showClimateScreen);
    subScreen(picture(m_nav, u"imgRGB"_s, u"RGB Sturingen"_s, {l + 30, 103}),
              m_hooks.showColourScreen);
}

void TPCTouchscreen::SetNavigation() {
    discard(m_nav);
    m_nav = new QWidget(this);
    m_nav->setObjectName(u"pnlNavigation"_s);
    m_nav->setGeometry(0, 0, m_layout.NavWidth, height());
    buildFixedPictures();
    data::Table& nav = *m_tables.cdsPCTouchNav();
    // A navigation row without a name has no button: it goes.
    const int nameColumn = nav.columnIndex(u"Name"_s);
    // Rows are visited from the last one down, so removing a row does not shift the rows still to
    // be visited. For example, with five rows where rows 1 and 3 have no name, row 3 goes first
    // and row 1 keeps its index. A row that moveTo cannot reach is skipped, and the first failed
    // removal ends the sweep.
    for (int i = nav.recordCount() - 1; i >= 0; --i) {
        if (!nav.valueAt(i, nameColumn).toString().isEmpty() || !nav.moveTo(i))
            continue;
        if (Status s = nav.remove(); !s) {
            reportFailure(m_platform, s);
            break;
        }
    }
    const QString pics = m_hooks.picturesFolder ? m_hooks.picturesFolder() : QString();
    for (const PlacedButton& placed : placeNavigation(nav, height(), m_layout)) {
        auto* b = makeButton(m_nav, placed.name, placed.caption,
                             u"Selecteer een scherm met deze knop."_s);
        b->setGeometry(placed.at.x(), placed.at.y(), m_layout.nw, m_layout.nh);
        QFont font = b->font();
        font.setPixelSize(m_layout.NavFontH);
        b->setFont(font);
        // The picture's file name is appended to the folder string as it stands; when that file is
        // missing, the button shows only its caption.
        if (!placed.picture.isEmpty() && QFileInfo::exists(pics + placed.picture))
            b->setIcon(QIcon(pics + placed.picture));
        const QString name = placed.name;
        connect(b, &QPushButton::clicked, this, [this, name] { pressNavigation(name); });
    }
    m_nav->show();
    // Widgets created later stack above the older ones, so the overlays are raised again after
    // every rebuild.
    raiseOverlays();
}

void TPCTouchscreen::raiseOverlays() {
    for (QWidget* overlay : {m_settings, m_navSub, m_butSub, static_cast<QWidget*>(m_general),
                             static_cast<QWidget*>(m_navBox), m_codeBox, m_cleaning})
        if (overlay)
            overlay->raise();
}

void TPCTouchscreen::Refresh() {
    // When no screen is remembered, or its row no longer exists, the button area is dropped and
    // nothing is shown. A successful locate makes that row current for SetButtons.
    if (m_screen.isEmpty() || !m_tables.cdsPCTouchNav()->locate(u"Name"_s, m_screen)) {
        discard(m_area);
        m_area = nullptr;
        return;
    }
    SetButtons();
}

Status TPCTouchscreen::CreateNewNavigation(const QString& caption, const QString& image) {
    return m_tables.appendNavigation(caption, image, m_platform.now().time());
}

void TPCTouchscreen::SetButtons() {
    // The saver is hidden on every rebuild, so the chosen screen is visible.
    if (m_saver)
        m_saver->hide();
    discard(m_area);
    m_area = new QWidget(this);
    m_area->setObjectName(u"pnlButtons"_s);
    m_area->setGeometry(m_layout.NavWidth, 0, qMax(0, width() - m_layout.NavWidth), height());
    // The screen name comes from the current navigation row, so callers must make the wanted row
    // current first.
    m_screen = m_tables.cdsPCTouchNav()->value(u"Name"_s).toString();
    auto* top = new QLabel(m_area);
    top->setObjectName(u"imgTop"_s);
    top->setGeometry(kTopPicture);
    top->setScaledContents(true);
    // When the layout's TopImage file is missing the default is used instead; if that is empty or
    // missing too, the label stays blank.
    const QString topImage =
        QFileInfo::exists(m_layout.TopImage) ? m_layout.TopImage : m_defaultTopImage;
    if (!topImage.isEmpty() && QFileInfo::exists(topImage))
        top->setPixmap(QPixmap(topImage));
    const QString pics = m_hooks.picturesFolder ? m_hooks.picturesFolder() : QString();
    for (const PlacedButton& placed :
         placeButtons(*m_tables.cdsPCTouchBut(), m_area->width(), m_layout)) {
        auto* b = makeButton(m_area, placed.name, placed.caption);
        b->setGeometry(placed.at.x(), placed.at.y(), m_layout.aw, m_layout.ah);
        if (!placed.picture.isEmpty() && QFileInfo::exists(pics + placed.picture))
            b->setIcon(QIcon(pics + placed.picture));
        b->setVisible(placed.visible);
        const QString name = placed.name;
        // Press and release are connected separately so that a button can send one set of
        // telegrams for each edge.
        connect(b, &QPushButton::pressed, this, [this, name] { pressButton(name); });
        connect(b, &QPushButton::released, this, [this, name] { releaseButton(name); });
    }
    m_area->show();
    raiseOverlays();
    // SetFonts runs last because it finds the buttons by object name, so they must exist already.
    SetFonts();
}

void TPCTouchscreen::SetFonts() {
    // While incoming telegrams are stopped, or there is no button area, nothing is restyled and
    // the incoming mark is not cleared, so a later call can still apply it.
    if (m_incoming->stopIncoming() || !m_area)
        return;
    data::Table& but = *m_tables.cdsPCTouchBut();
    for (int i = 0; i < but.recordCount(); ++i) {
        const QString name = but.valueAt(i, but.columnIndex(u"Name"_s)).toString();
        // Buttons are found by object name, which SetButtons sets to the row's Name; rows without
        // a shown button are skipped.
        auto* b = m_area->findChild<QPushButton*>(name);
        if (!b)
            continue;
        // A member last switched on shows bold and underlined (Active false).
        const bool active = but.valueAt(i, but.columnIndex(kActive)).toBool();
        QFont font = b->font();
        font.setPixelSize(m_layout.ButFontH);
        font.setBold(!active);
        font.setUnderline(!active);
        b->setFont(font);
    }
    m_incoming->clearComingIn();
}

void TPCTouchscreen::leaveChangeMode() {
    m_mode = Mode::Normal;
}

void TPCTouchscreen::CreateNewButton() {
    // The configurator opens on whatever button row is current after the append and the rebuild.
    if (Status s = m_tables.appendButton(m_platform.now().time()); !s) {
        reportFailure(m_platform, s);
        return;
    }
    SetButtons();
    if (m_config) {
        m_config->editCurrentButton();
        m_config->show();
    }
}

void TPCTouchscreen::editingWindowClosed() {
    discard(m_area);
    m_incoming->setStopIncoming(false);
    SetNavigation();
}

void TPCTouchscreen::tick() {
    if (m_saverTime)
        m_saverTime->setText(m_platform.now().toString(u"hh:mm:ss"_s));
    // The counter is told whether the settings bar and this window are visible, and decides from
    // that which effect to return.
    const PressCounter::Effect effect = m_counter.tick(m_settings->isVisible(), isVisible());
    m_counterLabel->setText(QString::number(m_counter.lastPressed()));
    switch (effect) {
    case PressCounter::Effect::ShowSaver:
        call(m_hooks.closeSubScreensForSaver);
        // The saver is built once and then reused; after that its labels are only updated.
        if (!m_saver) {
            m_saver = new QWidget(this);
            m_saver->setObjectName(u"pnlSaver"_s);
            m_saver->setStyleSheet(u"background: grey; color: silver;"_s);
            auto* layout = new QVBoxLayout(m_saver);
            m_saverTime = new QLabel(m_saver);
            m_saverTime->setObjectName(u"lblSaverTime"_s);
            m_saverDate = new QLabel(m_saver);
            m_saverDate->setObjectName(u"lblSaverDate"_s);
            QFont big = m_saverTime->font();
            big.setPixelSize(96);
            m_saverTime->setFont(big);
            layout->addWidget(m_saverTime);
            layout->addWidget(m_saverDate);
        }
        m_saverTime->setText(m_platform.now().toString(u"hh:mm:ss"_s));
        m_saverDate->setText(m_platform.now().toString(u"dd/MM/yy"_s));
        // The saver covers the area to the right of the navigation column and leaves the
        // navigation usable.
        m_saver->setGeometry(m_layout.NavWidth, 0, qMax(0, width() - m_layout.NavWidth), height());
        m_saver->show();
        m_saver->raise();
        break;
    case PressCounter::Effect::Relink:
        // The link is dropped first and then made again.
        call(m_hooks.dropLink);
        call(m_hooks.makeLink);
        break;
    case PressCounter::Effect::None:
        break;
    }
}

void TPCTouchscreen::startCleaning() {
    hideSettings();
    if (!m_cleaning) {
        m_cleaning = new QWidget(this);
        m_cleaning->setObjectName(u"pnlCleaning"_s);
        m_cleaning->setStyleSheet(u"background: black; color: white;"_s);
        auto* layout = new QVBoxLayout(m_cleaning);
        for (const QString& line :
             {u"Het scherm is nu inactief, het touchscreen kan gereinigd worden."_s,
              u"(Gebruik geen detergenten)"_s,
              u"Aan het einde van de timer wordt het scherm terug geactiveerd"_s})
            layout->addWidget(new QLabel(line, m_cleaning));
        m_cleaningCount = new QLabel(m_cleaning);
        m_cleaningCount->setObjectName(u"lblCleaningCount"_s);
        layout->addWidget(m_cleaningCount);
    }
    // Every start resets the elapsed count to 0, so pressing the button again restarts the full
    // countdown.
    m_cleaningElapsed = 0;
    m_cleaningCount->setText(cleaningCountdown(0));
    m_cleaning->setGeometry(rect());
    m_cleaning->show();
    m_cleaning->raise();
    m_cleaningTimer->start();
}

void TPCTouchscreen::cleaningTick() {
    // A hidden or missing cover counts nothing.
    if (!m_cleaning || !m_cleaning->isVisible())
        return;
    ++m_cleaningElapsed;
    m_cleaningCount->setText(cleaningCountdown(m_cleaningElapsed));
    // After kCleaningSeconds ticks the timer stops and the cover is hidden, which makes the screen
    // usable again.
    if (m_cleaningElapsed >= kCleaningSeconds) {
        m_cleaningTimer->stop();
        m_cleaning->hide();
    }
}

void TPCTouchscreen::pressNavigation(const QString& name) {
    m_counter.pressed();
    // The link is dropped while the press is handled and made again at the end, even when no row
    // has that name.
    call(m_hooks.dropLink);
    hideSettings();
    data::Table& nav = *m_tables.cdsPCTouchNav();
    if (nav.locate(u"Name"_s, name)) {
        if (m_mode == Mode::NavigationRemove) {
            removeScreen();
        } else if (m_mode == Mode::NavigationChange) {
            openNavigationBox(name);
        } else {
            SetButtons();
        }
    }
    call(m_hooks.makeLink);
}

void TPCTouchscreen::removeScreen() {
    data::Table& nav = *m_tables.cdsPCTouchNav();
    const QString caption = nav.value(u"Caption"_s).toString();
    // The mode goes back to Normal before the question, so declining also leaves remove mode.
    m_mode = Mode::Normal;
    if (!confirmDelete(m_platform, u"Deze knop wissen? - \""_s + caption + u'"'))
        return;
    // useLocalNav decides how removeCurrentScreen treats the row; an unset hook counts as false.
    const bool localNav = m_hooks.useLocalNav && m_hooks.useLocalNav();
    if (Status s = removeCurrentScreen(touchTables(m_tables), localNav); !s)
        reportFailure(m_platform, s);
    // The button area is dropped because its screen may no longer exist.
    discard(m_area);
    SetNavigation();
}

void TPCTouchscreen::removeButton() {
    data::Table& but = *m_tables.cdsPCTouchBut();
    const QString name = but.value(u"Name"_s).toString();
    m_mode = Mode::Normal;
    if (!confirmDelete(m_platform,
                       u"Deze knop wissen? - \""_s + but.value(u"ButCap"_s).toString() + u'"'))
        return;
    data::Table& act = *m_tables.cdsPCTouchAct();
    // Every action row whose Button matches the button's Name is removed before the button row,
    // with one locate per pass. If a removal fails, the button row and its remaining actions stay.
    while (act.locate(u"Button"_s, name)) {
        if (Status s = act.remove(); !s) {
            reportFailure(m_platform, s);
            return;
        }
    }
    if (Status s = but.remove(); !s)
        reportFailure(m_platform, s);
    SetButtons();
}

void TPCTouchscreen::pressButton(const QString& name) {
    m_counter.pressed();
    hideSettings();
    data::Table& but = *m_tables.cdsPCTouchBut();
    if (!but.locate(u"Name"_s, name))
        return;
    // A press that changes or removes the button sends nothing, neither does its release.
    m_releaseIgnored = m_mode == Mode::ButtonChange || m_mode == Mode::ButtonRemove;
    switch (m_mode) {
    case Mode::ButtonChange:
        if (m_config) {
            m_config->editCurrentButton();
            m_config->show();
        }
        break;
    case Mode::ButtonRemove:
        removeButton();
        return;
    default:
        // The start file is launched before the press telegrams are sent.
        startButtonFile(but.value(u"StartIt"_s).toString(), {}, &m_platform);
        sendButton(name, ButtonEdge::Press);
        break;
    }
    // A beep follows every handled press, change mode included; remove mode has already returned.
    if (m_layout.ButSound)
        m_platform.beep();
}

void TPCTouchscreen::releaseButton(const QString& name) {
    // std::exchange clears the flag as it reads it, so each press skips at most one release.
    if (std::exchange(m_releaseIgnored, false) || m_mode == Mode::ButtonChange ||
        m_mode == Mode::ButtonRemove)
        return;
    sendButton(name, ButtonEdge::Release);
}

void TPCTouchscreen::sendButton(const QString& name, ButtonEdge edge) {
    const bus::Sequence telegrams =
        buttonTelegrams(actionRowsOf(*m_tables.cdsPCTouchAct(), name), edge);
    // An empty sequence, or an unset send hook, sends nothing.
    if (!telegrams.isEmpty() && m_hooks.send)
        m_hooks.send(telegrams);
}

void TPCTouchscreen::exitPressed() {
    const bool appTouch = m_hooks.appTouch && m_hooks.appTouch();
    const bool withCode = m_hooks.appTouchCode && m_hooks.appTouchCode();
    switch (exitAction(appTouch, withCode)) {
    case ExitAction::ClosePanel:
        close();
        break;
    case ExitAction::EndProgram:
        call(m_hooks.dropLink);
        call(m_hooks.endProgram);
        break;
    case ExitAction::AskCode:
        showCodeBox(true);
        break;
    }
}

void TPCTouchscreen::settingsPressed() {
    m_counter.pressed();
    const bool appTouch = m_hooks.appTouch && m_hooks.appTouch();
    const bool withCode = m_hooks.appTouchCode && m_hooks.appTouchCode();
    // When both hooks are on, the settings bar opens only after the right code has been typed in
    // the code box.
    if (appTouch && withCode) {
        showCodeBox(false);
        return;
    }
    openSettingsBar();
}

void TPCTouchscreen::openSettingsBar() {
    // The bar spans the width to the right of the navigation column, at the height its layout asks
    // for.
    m_settings->setGeometry(m_layout.NavWidth, 0, qMax(0, width() - m_layout.NavWidth),
                            m_settings->sizeHint().height());
    m_counterLabel->setText(QString::number(m_counter.lastPressed()));
    m_settings->show();
    m_settings->raise();
}

void TPCTouchscreen::showCodeBox(bool forExit) {
    m_codeForExit = forExit;
    m_codeTitle->setText(forExit ? u"Afsluiten"_s : u"Configuratiescherm openen"_s);
    m_codeText->setText(forExit ? u"Geef de correcte code in. Het toestel wordt dan afgesloten"_s
                                : u"Geef de correcte code in voor het configuratiescherm"_s);
    m_codeEdit->clear();
    if (m_keyboards)
        m_keyboards->hide();
    m_codeBox->move(m_layout.NavWidth + 20, 20);
    m_codeBox->adjustSize();
    m_codeBox->show();
    m_codeBox->raise();
    m_codeEdit->setFocus();
}

void TPCTouchscreen::codeTyped(const QString& text) {
    // Without the accessCode hook, kDefaultAccessCode is compared; only an exact match of the
    // whole text goes on, so partial input is ignored.
    const QString code = m_hooks.accessCode ? m_hooks.accessCode() : kDefaultAccessCode;
    if (text != code)
        return;
    if (m_keyboards)
        m_keyboards->hide();
    m_codeBox->hide();
    if (!m_codeForExit) {
        openSettingsBar();
        return;
    }
    // When writing the tables fails, the error is reported and the shutdown does not happen.
    if (m_hooks.writeTables) {
        if (Status s = m_hooks.writeTables(); !s) {
            reportFailure(m_platform, s);
            return;
        }
    }
    if (Status s = m_platform.shutDown(); !s)
        m_platform.showMessage(MessageKind::Error, s.errorText(), MessageButtons::Ok);
}

void TPCTouchscreen::showEvent(QShowEvent* event) {
    // Before the window appears: it covers its screen, so that it fills the screen where no
    // window manager maximises it, and it stays above the main window.
    if (!event->spontaneous()) {
        if (QScreen* shownOn = screen())
            setGeometry(shownOn->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
        QWidget* main = m_hooks.mainWindow ? m_hooks.mainWindow() : nullptr;
        if (main && main != this && windowHandle()) {
            main->winId(); // its native window, also while it is hidden
            windowHandle()->setTransientParent(main->windowHandle());
        }
    }
    QWidget::showEvent(event);
    // The layout is read again on every show, so changes made elsewhere take effect.
    if (m_hooks.layout)
        m_layout = m_hooks.layout();
    m_counter.setLayout(m_layout);
    // Showing counts as a press, so the saver does not appear at once.
    m_counter.pressed();
    m_pressTimer->start();
    const bool localNav = m_hooks.useLocalNav && m_hooks.useLocalNav();
    if (auto* remove = findChild<QPushButton*>(u"btnNavRemove"_s))
        remove->setText(localNav ? u"Verbergen"_s : u"Verwijderen"_s);
    // The navigation is rebuilt first; Refresh then rebuilds the remembered screen's buttons, or
    // drops the area if that screen is gone.
    SetNavigation();
    Refresh();
    // The very first time, the first screen's buttons are shown at once.
    if (std::exchange(m_firstStart, false) && !m_area && m_tables.cdsPCTouchNav()->first())
        SetButtons();
}

void TPCTouchscreen::layoutSaved(const TouchLayout& layout) {
    if (m_hooks.saveLayout) {
        // When saving fails, the old layout stays in use and the box stays open.
        if (Status s = m_hooks.saveLayout(layout); !s) {
            reportFailure(m_platform, s);
            return;
        }
    }
    m_layout = layout;
    m_counter.setLayout(m_layout);
    m_general->hide();
    SetNavigation();
    m_defaultTopImage = m_layout.TopImage;
    // The buttons come back with their new size when a screen is chosen again.
    discard(m_area);
}

void TPCTouchscreen::navigationSaved(const QString& caption, const QString& image) {
    data::Table& nav = *m_tables.cdsPCTouchNav();
    Status stored;
    if (m_navBox->isChange()) {
        // The row is found again by its remembered name, because the current navigation row may
        // have moved since the box opened.
        if (!nav.locate(u"Name"_s, m_changingNav)) {
            stored = makeError(u"De navigatie knop bestaat niet meer."_s);
        } else {
            (void)nav.edit();
            nav.setValue(u"Caption"_s, caption);
            nav.setValue(u"Image"_s, image);
            stored = nav.post();
        }
        // Change mode ends whether or not the store succeeded.
        m_mode = Mode::Normal;
    } else {
        stored = CreateNewNavigation(caption, image);
    }
    if (!stored) {
        // Any failure cancels a pending edit and leaves the box open, so the input can be
        // corrected and saved again.
        nav.cancel();
        reportFailure(m_platform, stored);
        return;
    }
    m_navBox->hide();
    SetNavigation();
}

void TPCTouchscreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The navigation is rebuilt only when the height changes, because its buttons are placed from
    // height(); the button area is refreshed on any resize.
    if (event->oldSize().height() != height() && m_nav)
        SetNavigation();
    if (m_area)
        Refresh();
}

bool TPCTouchscreen::eventFilter(QObject* watched, QEvent* event) {
    // Moving over the settings bar closes its sub-panels.
    if (watched == m_settings && event->type() == QEvent::MouseMove)
        hideSubPanels();
    return QWidget::eventFilter(watched, event);
}

void TPCTouchscreen::closeEvent(QCloseEvent* event) {
    // The press timer is stopped so that no saver or relink happens while the panel is closed. A
    // failed write is reported but does not stop the close.
    m_pressTimer->stop();
    if (m_hooks.writeTables) {
        if (Status s = m_hooks.writeTables(); !s)
            reportFailure(m_platform, s);
    }
    QWidget::closeEvent(event);
}

} // namespace zvr::pctouch
