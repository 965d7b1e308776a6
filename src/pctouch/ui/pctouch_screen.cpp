#include "pctouch/ui/pctouch_screen.h"

#include "data/table.h"
#include "pctouch/pctouch_tables.h"
#include "pctouch/touch_rows.h"
#include "pctouch/ui/pctouch_config.h"
#include "pctouch/ui/touch_ui_support.h"
#include "platform/platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zvr::pctouch {

namespace {

void call(const std::function<void()>& f) {
    if (f)
        f();
}

QPushButton* picture(QWidget* parent, const QString& name, const QString& hint, QPoint at) {
    auto* button = makeButton(parent, name, {}, hint);
    button->setGeometry(at.x(), at.y(), 50, 50);
    return button;
}

} // namespace

TPCTouchscreen::TPCTouchscreen(PCTouchTables& tables, Platform& platform, TouchScreenHooks hooks,
                               QWidget* parent)
    : QWidget(parent), m_tables(tables), m_platform(platform), m_hooks(std::move(hooks)) {
    setObjectName(u"TPCTouchscreen"_s);
    setWindowFlag(Qt::FramelessWindowHint);
    setStyleSheet(u"TPCTouchscreen { background: black; }"_s);
    setAttribute(Qt::WA_StyledBackground);
    if (m_hooks.layout)
        m_layout = m_hooks.layout();
    m_counter.setLayout(m_layout);

    ReactionHooks reactionHooks;
    reactionHooks.writeBeforePowerAction = [this] {
        return m_hooks.writeTables ? m_hooks.writeTables() : Status();
    };
    m_incoming = std::make_unique<TouchIncoming>(*m_tables.cdsPCTouchReact(), reactionHooks);
    m_incoming->setRestyle([this] { SetFonts(); });

    m_pressTimer = new QTimer(this);
    m_pressTimer->setInterval(1000);
    connect(m_pressTimer, &QTimer::timeout, this, &TPCTouchscreen::tick);
    m_cleaningTimer = new QTimer(this);
    m_cleaningTimer->setInterval(1000);
    connect(m_cleaningTimer, &QTimer::timeout, this, &TPCTouchscreen::cleaningTick);

    m_settings = new QWidget(this);
    m_settings->setObjectName(u"pnlSettings"_s);
    m_settings->setStyleSheet(u"background: grey;"_s);
    auto* bar = new QHBoxLayout(m_settings);
    auto modeButton = [&](const QString& name, const QString& text, Mode mode) {
        auto* b = makeButton(m_settings, name, text);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, mode] {
            if (mode == Mode::ButtonChange)
                call(m_hooks.dropLink);
            m_mode = mode;
            m_settings->hide();
        });
    };
    auto* indexer = makeButton(m_settings, u"btnIndexer"_s, u"Knoppen indexeren"_s);
    bar->addWidget(indexer);
    connect(indexer, &QPushButton::clicked, this, [this] {
        m_incoming->setStopIncoming(true);
        call(m_hooks.showIndexer);
    });
    auto* reactions = makeButton(m_settings, u"btnReactions"_s, u"Reactie   knoppen"_s);
    bar->addWidget(reactions);
    connect(reactions, &QPushButton::clicked, this, [this] {
        m_incoming->setStopIncoming(true);
        call(m_hooks.showReactions);
    });
    auto* clean = makeButton(m_settings, u"btnClean"_s, u"Scherm reinigen"_s,
                             u"Met deze knop wordt het scherm gedurende 1 minuut onbruikbaar "
                             u"gemaakt om het aanraakscherm te reinigen."_s);
    bar->addWidget(clean);
    connect(clean, &QPushButton::clicked, this, &TPCTouchscreen::startCleaning);
    modeButton(u"btnNavChange"_s, u"Wijzigen"_s, Mode::NavigationChange);
    modeButton(u"btnNavRemove"_s, u"Verwijderen"_s, Mode::NavigationRemove);
    auto* newButton = makeButton(m_settings, u"btnButCreate"_s, u"Aanmaken"_s);
    bar->addWidget(newButton);
    connect(newButton, &QPushButton::clicked, this, [this] { CreateNewButton(); });
    modeButton(u"btnButChange"_s, u"Wijzigen"_s, Mode::ButtonChange);
    modeButton(u"btnButRemove"_s, u"Verwijderen"_s, Mode::ButtonRemove);
    auto* close = makeButton(m_settings, u"btnSettingsClose"_s, u"X"_s);
    bar->addWidget(close);
    connect(close, &QPushButton::clicked, m_settings, &QWidget::hide);
    m_settings->hide();

    m_codeBox = new QWidget(this);
    m_codeBox->setObjectName(u"pnlCode"_s);
    m_codeBox->setStyleSheet(u"background: silver;"_s);
    auto* codeLayout = new QVBoxLayout(m_codeBox);
    m_codeText = new QLabel(m_codeBox);
    m_codeEdit = new QLineEdit(m_codeBox);
    m_codeEdit->setObjectName(u"edtCode"_s);
    m_codeEdit->setEchoMode(QLineEdit::Password);
    codeLayout->addWidget(m_codeText);
    codeLayout->addWidget(m_codeEdit);
    auto* codeClose = makeButton(m_codeBox, u"btnCodeClose"_s, u"Sluiten"_s);
    codeLayout->addWidget(codeClose);
    connect(codeClose, &QPushButton::clicked, m_codeBox, &QWidget::hide);
    connect(m_codeEdit, &QLineEdit::textChanged, this, &TPCTouchscreen::codeTyped);
    m_codeBox->hide();

    SetNavigation();
}

TPCTouchscreen::~TPCTouchscreen() = default;

void TPCTouchscreen::setConfigurator(TPCTouchConfig* config) {
    m_config = config;
    if (config)
        config->setPanel(this);
}

void TPCTouchscreen::setStopIncoming(bool stop) {
    m_incoming->setStopIncoming(stop);
}

void TPCTouchscreen::buildFixedPictures() {
    const int l = kNavLeft;
    auto* exit = picture(m_nav, u"imgExit"_s, u"Toestel Afsluiten"_s, {l, 1});
    connect(exit, &QPushButton::clicked, this, &TPCTouchscreen::exitPressed);
    auto* settings = picture(m_nav, u"imgSettings"_s, u"Touchscreen stellingen"_s, {l + 55, 1});
    connect(settings, &QPushButton::clicked, this, &TPCTouchscreen::settingsPressed);
    // The clock, thermostat and colour screens are not part of the program yet.
    picture(m_nav, u"imgClock"_s, u"Scherm voor klokinstellingen"_s, {l, 56})->setEnabled(false);
    picture(m_nav, u"imgThermo"_s, u"Thermostaat instellingen"_s, {l + 55, 56})->setEnabled(false);
    picture(m_nav, u"imgRGB"_s, u"RGB Sturingen"_s, {l + 30, 103})->setEnabled(false);
}

void TPCTouchscreen::SetNavigation() {
    delete m_nav;
    m_nav = new QWidget(this);
    m_nav->setObjectName(u"pnlNavigation"_s);
    m_nav->setGeometry(0, 0, m_layout.NavWidth, height());
    buildFixedPictures();
    data::Table& nav = *m_tables.cdsPCTouchNav();
    QStringList names;
    QStringList captions;
    QStringList images;
    for (int i = 0; i < nav.recordCount(); ++i) {
        names << nav.valueAt(i, nav.columnIndex(u"Name"_s)).toString();
        captions << nav.valueAt(i, nav.columnIndex(u"Caption"_s)).toString();
        images << nav.valueAt(i, nav.columnIndex(u"Image"_s)).toString();
    }
    const auto at = navigationButtonPositions(int(names.size()), height(), m_layout);
    const QString pics = m_hooks.picturesFolder ? m_hooks.picturesFolder() : QString();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty())
            continue;
        auto* b =
            makeButton(m_nav, names[i], captions[i], u"Selecteer een scherm met deze knop."_s);
        b->setGeometry(at[i].x(), at[i].y(), m_layout.nw, m_layout.nh);
        QFont font = b->font();
        font.setPixelSize(m_layout.NavFontH);
        b->setFont(font);
        if (!images[i].isEmpty() && QFileInfo::exists(pics + images[i]))
            b->setIcon(QIcon(pics + images[i]));
        const QString name = names[i];
        connect(b, &QPushButton::clicked, this, [this, name] { pressNavigation(name); });
    }
    m_nav->show();
    m_settings->raise();
    m_codeBox->raise();
}

void TPCTouchscreen::SetButtons() {
    if (m_saver)
        m_saver->hide();
    delete m_area;
    m_area = new QWidget(this);
    m_area->setObjectName(u"pnlButtons"_s);
    m_area->setGeometry(m_layout.NavWidth, 0, qMax(0, width() - m_layout.NavWidth), height());
    data::Table& but = *m_tables.cdsPCTouchBut();
    const auto at = actionButtonPositions(but.recordCount(), m_area->width(), m_layout);
    const QString pics = m_hooks.picturesFolder ? m_hooks.picturesFolder() : QString();
    for (int i = 0; i < but.recordCount(); ++i) {
        const QString name = but.valueAt(i, but.columnIndex(u"Name"_s)).toString();
        QString caption = but.valueAt(i, but.columnIndex(u"ButCap"_s)).toString();
        if (caption.isEmpty())
            caption = but.valueAt(i, but.columnIndex(kActionCaptCalc)).toString();
        auto* b = makeButton(m_area, name, caption);
        b->setGeometry(at[i].x(), at[i].y(), m_layout.aw, m_layout.ah);
        const QString glyph = but.valueAt(i, but.columnIndex(u"GlyphOn"_s)).toString();
        if (!glyph.isEmpty() && QFileInfo::exists(pics + glyph))
            b->setIcon(QIcon(pics + glyph));
        b->setVisible(caption != kEmptyButton);
        connect(b, &QPushButton::pressed, this, [this, name] { pressButton(name); });
        connect(b, &QPushButton::released, this, [this, name] { releaseButton(name); });
    }
    m_area->show();
    m_settings->raise();
    m_codeBox->raise();
    SetFonts();
}

void TPCTouchscreen::SetFonts() {
    if (m_incoming->stopIncoming() || !m_area)
        return;
    data::Table& but = *m_tables.cdsPCTouchBut();
    for (int i = 0; i < but.recordCount(); ++i) {
        const QString name = but.valueAt(i, but.columnIndex(u"Name"_s)).toString();
        auto* b = m_area->findChild<QPushButton*>(name);
        if (!b)
            continue;
        // A member last switched on shows bold and underlined (Active false).
        const bool active = but.valueAt(i, but.columnIndex(kActiveCalc)).toBool();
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
    delete m_area;
    m_area = nullptr;
    m_incoming->setStopIncoming(false);
    SetNavigation();
}

void TPCTouchscreen::tick() {
    if (m_saverTime)
        m_saverTime->setText(m_platform.now().toString(u"hh:mm:ss"_s));
    switch (m_counter.tick(m_settings->isVisible(), isVisible())) {
    case PressCounter::Effect::ShowSaver:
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
        m_saver->setGeometry(m_layout.NavWidth, 0, qMax(0, width() - m_layout.NavWidth), height());
        m_saver->show();
        m_saver->raise();
        break;
    case PressCounter::Effect::Relink:
        call(m_hooks.dropLink);
        call(m_hooks.makeLink);
        break;
    case PressCounter::Effect::None:
        break;
    }
}

void TPCTouchscreen::startCleaning() {
    m_settings->hide();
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
    m_cleaningElapsed = 0;
    m_cleaningCount->setText(cleaningCountdown(0));
    m_cleaning->setGeometry(rect());
    m_cleaning->show();
    m_cleaning->raise();
    m_cleaningTimer->start();
}

void TPCTouchscreen::cleaningTick() {
    if (!m_cleaning || !m_cleaning->isVisible())
        return;
    ++m_cleaningElapsed;
    m_cleaningCount->setText(cleaningCountdown(m_cleaningElapsed));
    if (m_cleaningElapsed >= kCleaningSeconds) {
        m_cleaningTimer->stop();
        m_cleaning->hide();
    }
}

void TPCTouchscreen::pressNavigation(const QString& name) {
    m_counter.pressed();
    call(m_hooks.dropLink);
    m_settings->hide();
    data::Table& nav = *m_tables.cdsPCTouchNav();
    if (nav.locate(u"Name"_s, name)) {
        if (m_mode == Mode::NavigationRemove)
            removeScreen();
        else if (m_mode == Mode::NavigationChange)
            m_mode = Mode::Normal; // the navigation boxes are not part of the program yet
        else
            SetButtons();
    }
    call(m_hooks.makeLink);
}

void TPCTouchscreen::removeScreen() {
    data::Table& nav = *m_tables.cdsPCTouchNav();
    const QString caption = nav.value(u"Caption"_s).toString();
    m_mode = Mode::Normal;
    if (!confirmDelete(m_platform, u"Deze knop wissen? - \""_s + caption + u'"'))
        return;
    const bool localNav = m_hooks.useLocalNav && m_hooks.useLocalNav();
    for (data::Table* detail : {m_tables.cdsPCTouchAct(), m_tables.cdsPCTouchBut()}) {
        while (!localNav && detail->first()) {
            if (Status s = detail->remove(); !s) {
                reportFailure(m_platform, s);
                return;
            }
        }
    }
    if (Status s = nav.remove(); !s)
        reportFailure(m_platform, s);
    delete m_area;
    m_area = nullptr;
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
    m_settings->hide();
    data::Table& but = *m_tables.cdsPCTouchBut();
    if (!but.locate(u"Name"_s, name))
        return;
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
        startButtonFile(but.value(u"StartIt"_s).toString(), {});
        sendButton(name, ButtonEdge::Press);
        break;
    }
    if (m_layout.ButSound)
        QApplication::beep();
}

void TPCTouchscreen::releaseButton(const QString& name) {
    if (m_mode == Mode::ButtonChange || m_mode == Mode::ButtonRemove)
        return;
    sendButton(name, ButtonEdge::Release);
}

void TPCTouchscreen::sendButton(const QString& name, ButtonEdge edge) {
    const bus::Sequence telegrams =
        buttonTelegrams(actionRowsOf(*m_tables.cdsPCTouchAct(), name), edge);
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
    if (appTouch && withCode) {
        showCodeBox(false);
        return;
    }
    m_settings->setGeometry(m_layout.NavWidth, 0, qMax(0, width() - m_layout.NavWidth), 60);
    m_settings->show();
    m_settings->raise();
}

void TPCTouchscreen::showCodeBox(bool forExit) {
    m_codeForExit = forExit;
    m_codeBox->setWindowTitle(forExit ? u"Afsluiten"_s : u"Configuratiescherm openen"_s);
    m_codeText->setText(forExit ? u"Geef de correcte code in. Het toestel wordt dan afgesloten"_s
                                : u"Geef de correcte code in voor het configuratiescherm"_s);
    m_codeEdit->clear();
    m_codeBox->setGeometry(m_layout.NavWidth + 20, 20, 420, 140);
    m_codeBox->show();
    m_codeBox->raise();
    m_codeEdit->setFocus();
}

void TPCTouchscreen::codeTyped(const QString& text) {
    const QString code = m_hooks.accessCode ? m_hooks.accessCode() : kDefaultAccessCode;
    if (text != code)
        return;
    m_codeBox->hide();
    if (!m_codeForExit) {
        m_settings->setGeometry(m_layout.NavWidth, 0, qMax(0, width() - m_layout.NavWidth), 60);
        m_settings->show();
        m_settings->raise();
        return;
    }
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
    QWidget::showEvent(event);
    if (m_hooks.layout)
        m_layout = m_hooks.layout();
    m_counter.setLayout(m_layout);
    m_counter.pressed();
    m_pressTimer->start();
    const bool localNav = m_hooks.useLocalNav && m_hooks.useLocalNav();
    if (auto* remove = findChild<QPushButton*>(u"btnNavRemove"_s))
        remove->setText(localNav ? u"Verbergen"_s : u"Verwijderen"_s);
    SetNavigation();
}

void TPCTouchscreen::closeEvent(QCloseEvent* event) {
    m_pressTimer->stop();
    if (m_hooks.writeTables) {
        if (Status s = m_hooks.writeTables(); !s)
            reportFailure(m_platform, s);
    }
    QWidget::closeEvent(event);
}

} // namespace zvr::pctouch
