#include "modules/ui/agd_window.h"

#include "common/function_names.h"
#include "data/table.h"
#include "members/action_handover.h"
#include "members/ui/lookup_window.h"
#include "modules/module_tables.h"
#include "modules/slot_image.h"
#include "platform/platform.h"
#include "project/project_data.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace zvr::modules {

namespace {

// Builds a combo box whose index equals the number shown, with last + 1 items from 0 to last.
// Callers read currentIndex() back as the value: with last 23, index 7 means hour 7.
QComboBox* numberList(QWidget* parent, const QString& name, int last) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (int n = 0; n <= last; ++n)
        box->addItem(QString::number(n));
    return box;
}

// Writes rgb as six hex digits, zero-padded on the left, so 0x008000 becomes "color: #008000;
// font-weight: bold;".
QString colourStyle(unsigned int rgb) {
    return QStringLiteral("color: #%1; font-weight: bold;").arg(rgb, 6, 16, QLatin1Char('0'));
}

// The text is trimmed first, so " 12 " reads as 12. ok is false for empty or non-numeric text, and
// the result is then 0.
int textNumber(const QLineEdit* edit, bool* ok) {
    return edit->text().trimmed().toInt(ok);
}

} // namespace

// buildLayout must run before buildMenus, because the menus connect to m_moduleTime and m_ownTime,
// which only exist once the layout is built.
TAGD::TAGD(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::AGD), parent) {
    setWindowTitle(QStringLiteral("AGD - Real Time Klok"));
    buildLayout();
    buildMenus();
    // The timers have their own buttons; the base's grid is the "Database" view.
    for (QWidget* w : {static_cast<QWidget*>(insertButton()), static_cast<QWidget*>(eraseButton()),
                       static_cast<QWidget*>(progActionButton()),
                       static_cast<QWidget*>(progModuleButton()), rowTestGroup()})
        w->hide();
    // The grid starts hidden, which matches the checkable "Database" menu item starting unchecked.
    showDatabase(false);
    // A timer's check has its own waiting panel and result: the base's read-out panel never
    // shows, nor takes room.
    bodyLayout()->removeWidget(readOutPanel());
    // The panel stays alive for the base class but is out of the layout. This attribute keeps it
    // off screen even when the base calls show() on it.
    readOutPanel()->setAttribute(Qt::WA_DontShowOnScreen);
    // "Pulstimer uitlezen" stores the reply in the member's ModInfo1: the list follows.
    if (bus::ReadBackWait* pulse = registerWait(QStringLiteral("cbAskPulsTimer")))
        connect(pulse, &bus::ReadBackWait::armedChanged, this, [this](bool armed) {
            // Runs when the wait is disarmed. The stored value is clamped to the combo's range, so
            // an out-of-range ModInfo1 selects the nearest end.
            if (const auto m = member(); m && !armed)
                m_pulseTimer->setCurrentIndex(std::clamp(m->modInfo1, 0, kClockPulseTimerMax));
        });
    // The fill runs once a second. showEvent starts the timer and an accepted close stops it.
    m_clockTimer.setInterval(1000);
    connect(&m_clockTimer, &QTimer::timeout, this, &TAGD::FillClockFromPc);
    // Without a hand-over object, no redraw is registered and the lookup closing leaves the timer
    // fields as they were.
    if (context.handOver) {
        // The lookup closing on this table redraws the timer.
        context.handOver->setClockRedraw([this] {
            ResetScreen();
            FIllActionData();
        });
    }
}

// ---------------------------------------------------------------------------------------
// Layout

void TAGD::buildLayout() {
    // Assumes the page area's layout is a QVBoxLayout; the cast is not checked.
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildTimeGroups());
    left->addStretch(1);
    top->addLayout(left);

    auto* lists = new QGroupBox(QStringLiteral("Acties"), pageArea());
    lists->setObjectName(QStringLiteral("gbTimers"));
    auto* l = new QHBoxLayout(lists);
    m_firstTimers = new QListWidget(lists);
    m_firstTimers->setObjectName(QStringLiteral("lbActions1"));
    m_lastTimers = new QListWidget(lists);
    m_lastTimers->setObjectName(QStringLiteral("lbActions2"));
    for (QListWidget* list : {m_firstTimers, m_lastTimers}) {
        list->setMinimumWidth(250);
        // Room for twelve rows plus a margin. With a font height of 16 px, the minimum is 204 px.
        list->setMinimumHeight(12 * list->fontMetrics().height() + 12);
        l->addWidget(list);
    }
    connect(m_firstTimers, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseTimer(m_firstTimers->row(item) + 1); });
    connect(m_lastTimers, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseTimer(m_lastTimers->row(item) + 13); });
    top->addWidget(lists, 1);
    top->addWidget(buildDetailGroup());
    area->addLayout(top);

    // The check of a timer stands in the top row, where the other windows have their
    // parameters (the clock module has none of its own): the window keeps its height when the
    // read values are shown.
    auto* check = new QWidget(this);
    check->setObjectName(QStringLiteral("pnlCheck"));
    auto* bottom = new QVBoxLayout(check);
    bottom->setContentsMargins(0, 0, 0, 0);
    m_waiting = new QWidget(check);
    m_waiting->setObjectName(QStringLiteral("pnlWaiting"));
    auto* w = new QHBoxLayout(m_waiting);
    w->addWidget(new QLabel(QStringLiteral("Uitlezen ..."), m_waiting));
    auto* progress = new QProgressBar(m_waiting);
    progress->setObjectName(QStringLiteral("pbWaiting"));
    // A 0..0 range makes the bar a busy indicator with no percentage.
    progress->setRange(0, 0); // turning until the five slots came
    w->addWidget(progress);
    m_waiting->hide();
    bottom->addWidget(m_waiting);
    m_check = makeLabel(check, QStringLiteral("lblReadOutResult"));
    m_check->hide();
    bottom->addWidget(m_check);
    bottom->addWidget(buildReadDataGroup());
    bottom->addStretch(1);
    parameterGroup()->hide();
    // The panel takes the hidden parameter group's place with stretch 1. If that group is not in
    // the top row (index -1), the check panel is never added to a layout.
    if (const int at = topRowLayout()->indexOf(parameterGroup()); at >= 0)
        topRowLayout()->insertWidget(at, check, 1);
}

QGroupBox* TAGD::buildTimeGroups() {
    auto* box = new QGroupBox(QStringLiteral("Klok"), pageArea());
    box->setObjectName(QStringLiteral("gbClock"));
    auto* v = new QVBoxLayout(box);

    m_moduleTime = new QGroupBox(QStringLiteral("Module tijd"), box);
    m_moduleTime->setObjectName(QStringLiteral("gbModuleTime"));
    auto* mt = new QGridLayout(m_moduleTime);
    const char* moduleFields[] = {"edAGDSEC", "edAGDMIN", "edAGDHRS",
                                  "edAGDDOW", "edAGDDAY", "edAGDMON"};
    const char* captions[] = {"Sec", "Min", "Uur", "Wdag", "Dag", "Mnd"};
    // captions, moduleFields and ownFields are parallel arrays in the order seconds, minutes,
    // hours, day of week, day, month. m_clockEdits is filled in the same order, and
    // FillClockFromPc and WriteTimeToModule index it that way.
    for (int i = 0; i < 6; ++i) {
        mt->addWidget(new QLabel(QString::fromLatin1(captions[i]), m_moduleTime), 0, i);
        mt->addWidget(makeValueField(m_moduleTime, QString::fromLatin1(moduleFields[i])), 1, i);
    }
    QPushButton* ask = makeButton(m_moduleTime, QStringLiteral("btnAskTime"), QStringLiteral("?"));
    connect(ask, &QPushButton::clicked, this, &TAGD::AskModuleTime);
    mt->addWidget(ask, 1, 6);
    v->addWidget(m_moduleTime);

    m_ownTime = new QGroupBox(QStringLiteral("Stel zelf een tijd samen ..."), box);
    m_ownTime->setObjectName(QStringLiteral("gbOwnTime"));
    auto* ot = new QGridLayout(m_ownTime);
    const char* ownFields[] = {"edSec", "edMin", "edHrs", "edDow", "edDay", "edMon"};
    for (int i = 0; i < 6; ++i) {
        ot->addWidget(new QLabel(QString::fromLatin1(captions[i]), m_ownTime), 0, i);
        auto* edit = new QLineEdit(m_ownTime);
        edit->setObjectName(QString::fromLatin1(ownFields[i]));
        edit->setMaximumWidth(44);
        ot->addWidget(edit, 1, i);
        m_clockEdits << edit;
    }
    m_autoTime = new QCheckBox(QStringLiteral("PC tijd"), m_ownTime);
    m_autoTime->setObjectName(QStringLiteral("cbPCTime"));
    // Ticked by default, so the fill overwrites the six edits every second. An own time can only
    // be typed and sent once this is unticked.
    m_autoTime->setChecked(true);
    m_autoTime->setToolTip(
        QStringLiteral("Uitvinken om automatische tijdsupdate van uit de PC te stoppen."));
    ot->addWidget(m_autoTime, 2, 0, 1, 3);
    QPushButton* send =
        makeButton(m_ownTime, QStringLiteral("btnSendTime"), QStringLiteral("Zend"));
    connect(send, &QPushButton::clicked, this, &TAGD::WriteTimeToModule);
    ot->addWidget(send, 2, 3, 1, 3);
    m_clockLine = makeLabel(m_ownTime, QStringLiteral("lblPCTime"));
    ot->addWidget(m_clockLine, 3, 0, 1, 6);
    v->addWidget(m_ownTime);

    auto* pulse = new QHBoxLayout;
    pulse->addWidget(new QLabel(QStringLiteral("Pulstimer"), box));
    // The index is the pulse time in seconds, from 0 to kClockPulseTimerMax. The same index is
    // saved to ModInfo1 and the module.
    m_pulseTimer = numberList(box, QStringLiteral("cbPulsTimer"), kClockPulseTimerMax);
    pulse->addWidget(m_pulseTimer);
    pulse->addWidget(new QLabel(QStringLiteral("Sec"), box));
    QPushButton* save =
        makeButton(box, QStringLiteral("btnSaveTimer"), QStringLiteral("Bewaar Timer"));
    connect(save, &QPushButton::clicked, this, &TAGD::SavePulseTimer);
    pulse->addWidget(save);
    v->addLayout(pulse);
    return box;
}

QGroupBox* TAGD::buildDetailGroup() {
    m_detail = new QGroupBox(QStringLiteral("Actie gegevens"), pageArea());
    m_detail->setObjectName(QStringLiteral("gbActionData"));
    auto* g = new QGridLayout(m_detail);
    g->addWidget(new QLabel(QStringLiteral("Dag van de week"), m_detail), 0, 0);
    m_dow = new QComboBox(m_detail);
    m_dow->setObjectName(QStringLiteral("cbDow"));
    // FIllActionData uses the stored day-of-week value directly as this combo's index.
    m_dow->addItems(dayOfWeekTexts());
    g->addWidget(m_dow, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Uur"), m_detail), 1, 0);
    m_hours = numberList(m_detail, QStringLiteral("cbHrs"), 23);
    g->addWidget(m_hours, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Minuut"), m_detail), 1, 2);
    m_minutes = numberList(m_detail, QStringLiteral("cbMin"), 59);
    g->addWidget(m_minutes, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Dag"), m_detail), 2, 0);
    m_day = numberList(m_detail, QStringLiteral("cbDay"), 31);
    g->addWidget(m_day, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Maand"), m_detail), 2, 2);
    m_month = numberList(m_detail, QStringLiteral("cbMon"), 12);
    g->addWidget(m_month, 2, 3);
    const char* parts[] = {"Gr", "Ad", "Name", "Fct"};
    for (int line = 1; line <= 2; ++line) {
        g->addWidget(new QLabel(QStringLiteral("Lijn %1").arg(line), m_detail), 2 + line, 0);
        auto* row = new QHBoxLayout;
        // Picks which list this row's labels go into. The order Gr, Ad, Name, Fct is what
        // FIllActionData's indexes 0 to 3 expect.
        QList<QLabel*>& labels = line == 1 ? m_lineOne : m_lineTwo;
        for (const char* part : parts) {
            QLabel* label = makeLabel(
                m_detail, QStringLiteral("lbl%1%2").arg(QString::fromLatin1(part)).arg(line));
            label->setFrameShape(QFrame::StyledPanel);
            // The name label gets stretch 3 and the three numeric labels get 1 each.
            row->addWidget(label, QLatin1String(part) == QLatin1String("Name") ? 3 : 1);
            labels << label;
        }
        g->addLayout(row, 2 + line, 1, 1, 3);
    }
    g->addWidget(
        new QLabel(QStringLiteral("Geef een alternatieve omschrijving voor deze actie"), m_detail),
        5, 0, 1, 4);
    m_info = new QLineEdit(m_detail);
    m_info->setObjectName(QStringLiteral("edActionInfo"));
    m_info->setMaxLength(20);
    g->addWidget(m_info, 6, 0, 1, 4);
    m_pulse = new QCheckBox(QStringLiteral("Deze actie gebruiken als puls"), m_detail);
    m_pulse->setObjectName(QStringLiteral("cbFlank"));
    g->addWidget(m_pulse, 7, 0, 1, 3);
    m_onOff = new QCheckBox(QStringLiteral("Aan"), m_detail);
    m_onOff->setObjectName(QStringLiteral("cbOn_Off"));
    connect(m_onOff, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_timer || !locateTimerLine(*actions(), m_timer, 1))
            return;
        if (const Status s = editActionRow(*actions(), {{QStringLiteral("On_Off"), on}}); !s)
            showWarning(s.errorText());
        FillActionLists();
    });
    g->addWidget(m_onOff, 7, 3);

    auto* buttons = new QGridLayout;
    const struct {
        const char* name;
        const char* caption;
        std::function<void()> run;
    } items[] = {
        {"btnInsertData", "Data invoegen...", [this] { InsertData(1); }},
        {"btnInsertLine2", "Data invoegen... enkel 2e lijn", [this] { InsertData(2); }},
        {"btnProgActie", "Prog Actie", [this] { ProgActionData(); }},
        {"btnEraseTimer", "Wis actie", [this] { EraseTimer(); }},
        {"btnEraseLine2", "Wis actie        enkel 2e lijn", [this] { EraseLineTwo(); }},
        {"btnReadAction", "Actie uitlezen", [this] { StartReadOut(); }},
        {"btnDbToModule", "Databasegevens in module zetten", [this] { ProgActionData(); }},
    };
    // Buttons fill two columns row by row (i / 2, i % 2). The seven items make four rows, and the
    // last one stands alone. "Prog Actie" and "Databasegevens in module zetten" run the same
    // ProgActionData.
    int i = 0;
    for (const auto& item : items) {
        QPushButton* b =
            makeButton(m_detail, QString::fromLatin1(item.name), QString::fromLatin1(item.caption));
        connect(b, &QPushButton::clicked, this, item.run);
        buttons->addWidget(b, i / 2, i % 2);
        ++i;
    }
    g->addLayout(buttons, 8, 0, 1, 4);
    // Stays disabled until chooseTimer enables it. memberChanged disables it again.
    m_detail->setEnabled(false);
    return m_detail;
}

QGroupBox* TAGD::buildReadDataGroup() {
    m_readData = new QGroupBox(QStringLiteral("Uitgelezen gegevens"), this);
    m_readData->setObjectName(QStringLiteral("gbReadData"));
    auto* g = new QGridLayout(m_readData);
    // Row by row: line 1 and line 2 (group, address, function), the time (minute, hour) and the
    // days (day of week, day, month).
    const struct {
        const char* caption;
        QList<const char*> names;
    } rows[] = {{"Lijn 1", {"edReadGr1", "edReadAd1", "edReadFct1"}},
                {"Lijn 2", {"edReadGr2", "edReadAd2", "edReadFct2"}},
                {"Min / Uur", {"edReadMin", "edReadHrs"}},
                {"Dagen", {"edReadDow", "edReadDay", "edReadMon"}}};
    int r = 0;
    for (const auto& row : rows) {
        g->addWidget(new QLabel(QString::fromLatin1(row.caption), m_readData), r, 0);
        int c = 1;
        for (const char* name : row.names) {
            QLineEdit* field = makeValueField(m_readData, QString::fromLatin1(name));
            g->addWidget(field, r, c++);
            m_readFields << field;
        }
        ++r;
    }
    // Indexes 2 and 5 are the function fields and index 8 is the day-of-week field; these show
    // names rather than numbers.
    for (const int wide : {2, 5})
        m_readFields[wide]->setMaximumWidth(70);
    m_readFields[8]->setMaximumWidth(90);
    m_readOn = new QCheckBox(QStringLiteral("Aan"), m_readData);
    m_readOn->setObjectName(QStringLiteral("cbReadOn"));
    m_readPulse = new QCheckBox(QStringLiteral("Puls"), m_readData);
    m_readPulse->setObjectName(QStringLiteral("cbReadPulse"));
    // The boxes ignore the mouse, so the user cannot tick them. They only display the read on and
    // pulse bits.
    for (QCheckBox* box : {m_readOn, m_readPulse})
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* flags = new QHBoxLayout;
    flags->addWidget(m_readOn);
    flags->addWidget(m_readPulse);
    // Row 2, column 3 is next to the minute and hour fields, which use columns 1 and 2.
    g->addLayout(flags, 2, 3);
    m_takeReadOut = makeButton(m_readData, QStringLiteral("btnTakeReadOut"),
                               QStringLiteral("Modulegevens in database zetten"));
    connect(m_takeReadOut, &QPushButton::clicked, this, &TAGD::TakeReadOut);
    // After the loop r is 4, so the button spans the fifth row below the four value rows.
    g->addWidget(m_takeReadOut, r, 0, 1, 4);
    return m_readData;
}

void TAGD::buildMenus() {
    QAction* moduleTime =
        addExtraItem(QStringLiteral("mModuleTime"), QStringLiteral("Module tijd opvragen"));
    connect(moduleTime, &QAction::triggered, m_moduleTime, &QWidget::show);
    QAction* ownTime =
        addExtraItem(QStringLiteral("mOwnTime"), QStringLiteral("Een eigen tijd creeren"));
    connect(ownTime, &QAction::triggered, m_ownTime, &QWidget::show);
    QAction* pulse =
        addExtraItem(QStringLiteral("mAskPulseTimer"), QStringLiteral("Pulstimer uitlezen"));
    connect(pulse, &QAction::triggered, this, [this] { Ask(QStringLiteral("cbAskPulsTimer")); });
    const char* asks[] = {"Vraag module seconden", "Vraag module minuten", "Vraag module uren",
                          "Vraag module weekdag",  "Vraag module dag",     "Vraag module maand"};
    for (int i = 0; i < 6; ++i) {
        // The codes run from kClockSecondsCode to kClockSecondsCode + 5 in the order of asks. The
        // code is part of both the action's object name and its lambda.
        QAction* a = addExtraItem(QStringLiteral("mAskModule%1").arg(i + kClockSecondsCode),
                                  QString::fromLatin1(asks[i]));
        connect(a, &QAction::triggered, this,
                [this, code = i + kClockSecondsCode] { AskModuleValue(code); });
    }
    m_database = addExtraItem(QStringLiteral("mDatabase"), QStringLiteral("Database"));
    m_database->setCheckable(true);
    // toggled also fires when the check state is set in code, so the grid always follows the
    // item's state.
    connect(m_database, &QAction::toggled, this, &TAGD::showDatabase);
    QAction* version = addExtraItem(QStringLiteral("mVersion"), QStringLiteral("Versie"));
    connect(version, &QAction::triggered, this, [this] {
        if (const auto m = member())
            commander().SendVersion(m->member);
    });
    QAction* reboot = addExtraItem(QStringLiteral("mReboot"), QStringLiteral("Reboot"));
    connect(reboot, &QAction::triggered, this, [this] {
        if (const auto m = member())
            commander().SendReboot(m->member);
    });
}

void TAGD::showDatabase(bool shown) {
    actionGroup()->setVisible(shown);
}

// ---------------------------------------------------------------------------------------
// Opening and choosing

void TAGD::setUpOnce() {
    // The read data and the take button start hidden. CheckReadOut shows them only after a check
    // that is not OK.
    m_readData->hide();
    m_takeReadOut->hide();
}

void TAGD::showEvent(QShowEvent* event) {
    TModuleWindow::showEvent(event);
    // Filled at once, so the edits are not empty during the timer's first second.
    FillClockFromPc();
    m_clockTimer.start();
}

void TAGD::closeEvent(QCloseEvent* event) {
    TModuleWindow::closeEvent(event);
    // If the base rejects the close, the clock keeps running and the read-out buffer is left as it
    // is.
    if (!event->isAccepted())
        return;
    m_clockTimer.stop();
    // The read-out buffer is shared: emptied, left open.
    if (data::Table* readOut = context().data.project().cdsReadOut(); readOut && readOut->isOpen())
        readOut->clear();
}

void TAGD::memberChanged(const ModuleMember&) {
    // Forgetting the timer and dropping queued lookups keeps them from acting on the new member's
    // rows.
    m_timer = 0;
    m_pendingLookups.clear();
    setActionView(QString()); // every row until a timer is chosen
    m_detail->setTitle(QStringLiteral("Actie gegevens"));
    m_detail->setEnabled(false);
    if (const auto m = member()) {
        // The combo's signals are blocked while its index is loaded from ModInfo1.
        const QSignalBlocker block(m_pulseTimer);
        m_pulseTimer->setCurrentIndex(std::clamp(m->modInfo1, 0, kClockPulseTimerMax));
    }
    FillActionLists();
}

// Reads every row with the table's filter switched off. It then restores the filter flag, so the
// grid's "Switch = n" view is unchanged for the user.
QList<ActionRow> TAGD::memberRows() const {
    data::Table* t = actions();
    if (!t || !t->isOpen())
        return {};
    const bool filtered = t->isFiltered();
    t->setFiltered(false);
    const QList<ActionRow> rows = rowsInView(*t);
    t->setFiltered(filtered);
    return rows;
}

std::optional<std::pair<ActionRow, ActionRow>> TAGD::chosenLines() const {
    if (m_timer == 0)
        return std::nullopt;
    // Returns nothing before a timer is chosen; otherwise it returns whatever timerLines finds for
    // that timer among all rows.
    return timerLines(memberRows(), m_timer);
}

void TAGD::FillActionLists() {
    m_firstTimers->clear();
    m_lastTimers->clear();
    data::Table* t = actions();
    if (!t || !t->isOpen() || !member())
        return;
    const bool filtered = t->isFiltered();
    t->setFiltered(false);
    const int aName = t->columnIndex(QStringLiteral("AName"));
    const int info = t->columnIndex(QStringLiteral("ActionInfo"));
    const int aDow = t->columnIndex(QStringLiteral("ADow"));
    // One default entry per timer, so timers with no line-1 row still get a list line. Only rows
    // with reg 1 and a push button from 1 to kClockTimers count, and a later row with the same
    // push button overwrites an earlier one.
    QList<TimerListEntry> entries(kClockTimers);
    for (int i = 0; i < t->recordCount(); ++i) {
        const ActionRow r = actionRowAt(*t, i);
        if (r.reg != 1 || r.pushButton < 1 || r.pushButton > kClockTimers)
            continue;
        entries[r.pushButton - 1] = {r.onOff,
                                     t->valueAt(i, info).toString(),
                                     t->valueAt(i, aName).toString(),
                                     t->valueAt(i, aDow).toString(),
                                     r.hours,
                                     r.minutes};
    }
    // The filter is restored before the items are added; the values were already copied into
    // entries.
    t->setFiltered(filtered);
    for (int timer = 1; timer <= kClockTimers; ++timer)
        (timer <= 12 ? m_firstTimers : m_lastTimers)
            ->addItem(timerListLine(timer, entries[timer - 1]));
}

void TAGD::chooseTimer(int timer) {
    // Out-of-range numbers, unusable actions or no member leave the previous choice and screen
    // untouched.
    if (timer < 1 || timer > kClockTimers || !usableActions() || !member())
        return;
    m_timer = timer;
    m_pendingLookups.clear();
    m_detail->setTitle(QStringLiteral("Details voor actie %1").arg(timer));
    m_detail->setEnabled(true);
    m_check->hide();
    m_readData->hide();
    // The base grid now shows only the chosen timer's rows.
    setActionView(QStringLiteral("Switch = %1").arg(timer));
    FIllActionData();
}

void TAGD::FIllActionData() {
    const auto lines = chosenLines();
    if (!lines)
        return;
    const auto& [one, two] = *lines;
    // The clamps keep every index inside its combo's range: hours stored as 25 show as 23, and a
    // negative minute shows as 0.
    m_dow->setCurrentIndex(std::clamp(one.dayOfWeek, 0, 10));
    m_hours->setCurrentIndex(std::clamp(one.hours, 0, 23));
    m_minutes->setCurrentIndex(std::clamp(one.minutes, 0, 59));
    m_day->setCurrentIndex(std::clamp(one.day, 0, 31));
    m_month->setCurrentIndex(std::clamp(one.month, 0, 12));
    m_pulse->setChecked(one.flank == 1);
    m_onOff->setChecked(one.onOff);
    data::Table* t = actions();
    for (int line = 1; line <= 2; ++line) {
        const ActionRow& r = line == 1 ? one : two;
        QList<QLabel*>& labels = line == 1 ? m_lineOne : m_lineTwo;
        QString name;
        // locateTimerLine moves the table's current record, and value() reads from it. When the
        // line is missing, the name stays empty and m_info keeps its previous text.
        if (locateTimerLine(*t, m_timer, line)) {
            name = t->value(QStringLiteral("AName")).toString();
            if (line == 1)
                m_info->setText(t->value(QStringLiteral("ActionInfo")).toString());
        }
        labels[0]->setText(QString::number(r.agr));
        labels[1]->setText(QString::number(r.aad));
        labels[2]->setText(name);
        labels[3]->setText(t->value(QStringLiteral("Afct")).toString());
    }
    locateTimerLine(*t, m_timer, 1);
}

void TAGD::ResetScreen() {
    m_check->hide();
    FillActionLists();
    // The grid is only re-filtered when a timer is chosen; otherwise its view is left as it was.
    if (m_timer)
        setActionView(QStringLiteral("Switch = %1").arg(m_timer));
    m_readData->hide();
}

// ---------------------------------------------------------------------------------------
// Programming and erasing

void TAGD::ProgActionData() {
    const auto m = memberToChange();
    if (!m || !m_timer || !locateTimerLine(*actions(), m_timer, 1))
        return;
    clearMonitor();
    const TimerSettings settings{m_dow->currentIndex(),     m_hours->currentIndex(),
                                 m_minutes->currentIndex(), m_day->currentIndex(),
                                 m_month->currentIndex(),   m_info->text(),
                                 m_pulse->isChecked()};
    if (const Status s = storeTimerSettings(*actions(), settings); !s) {
        showWarning(s.errorText());
        return;
    }
    // Versions that timerForm maps to OnBit get the form with the on bit; all others get the plain
    // form.
    if (timerForm(m->version()) == TimerForm::OnBit)
        ProgAction();
    else
        ProgAction81();
    ResetScreen();
}

void TAGD::programTimer(TimerForm form) {
    const auto m = memberToChange();
    const auto lines = chosenLines();
    if (!m || !lines)
        return;
    commander().sendSequence(programSlots(*m, timerSlots(form, lines->first, lines->second)),
                             false);
}

void TAGD::ProgAction() {
    programTimer(TimerForm::OnBit);
}

void TAGD::ProgAction81() {
    programTimer(TimerForm::Plain);
}

void TAGD::EraseTimer() {
    if (!m_timer)
        return;
    for (const int line : {1, 2}) {
        if (!locateTimerLine(*actions(), m_timer, line))
            continue;
        if (const Status s = eraseTimerLine(*actions()); !s) {
            showWarning(s.errorText());
            break;
        }
    }
    locateTimerLine(*actions(), m_timer, 1);
    ResetScreen();
    FIllActionData();
}

void TAGD::EraseLineTwo() {
    if (!m_timer || !locateTimerLine(*actions(), m_timer, 2))
        return;
    if (const Status s = eraseTimerLine(*actions()); !s)
        showWarning(s.errorText());
    locateTimerLine(*actions(), m_timer, 1);
    ResetScreen();
    FIllActionData();
}

// The line must be stored before btnInsertClick, because the overrides prepareInsert and
// insertChooserMode read m_insertLine.
void TAGD::InsertData(int line) {
    if (!m_timer)
        return;
    m_insertLine = line;
    btnInsertClick();
}

Status TAGD::prepareInsert() {
    // The insert works on the located line's row; if no row exists for that timer and line, the
    // insert is refused with this error.
    if (!locateTimerLine(*actions(), m_timer, m_insertLine))
        return makeError(QStringLiteral("Er is geen actie geselecteerd."));
    return switchOnActionRow(*actions());
}

ChooserMode TAGD::insertChooserMode() const {
    return m_insertLine == 2 ? ChooserMode::SelectOneLine : ChooserMode::SelectAGD;
}

// ---------------------------------------------------------------------------------------
// The module clock

void TAGD::FillClockFromPc() {
    // While unticked, the edits keep the user's values, and neither the clock line nor
    // clockLineChanged is updated.
    if (!m_autoTime->isChecked())
        return;
    const ClockTime t = clockTimeOf(context().platform.now());
    // Same order as m_clockEdits: seconds first, month last.
    const int values[] = {t.seconds, t.minutes, t.hours, t.dayOfWeek, t.day, t.month};
    for (int i = 0; i < 6; ++i)
        m_clockEdits[i]->setText(QString::number(values[i]));
    m_clockLine->setText(clockLine(t));
    Q_EMIT clockLineChanged(m_clockLine->text());
}

QString TAGD::clockLineText() const {
    return m_clockLine->text();
}

void TAGD::WriteTimeToModule() {
    const auto m = memberToChange();
    if (!m)
        return;
    // One reading of the six edits: the fill cannot change them between the slots.
    int values[6] = {};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        values[i] = textNumber(m_clockEdits[i], &ok);
        if (!ok) {
            showWarning(QStringLiteral("'%1' is geen getal; er is niets verzonden.")
                            .arg(m_clockEdits[i]->text()));
            return;
        }
    }
    const auto sequence =
        setClockSequence(*m, {values[0], values[1], values[2], values[3], values[4], values[5]});
    if (!sequence) {
        showWarning(sequence.errorText());
        return;
    }
    commander().sendSequence(*sequence);
}

void TAGD::AskModuleTime() {
    const auto m = member();
    bus::ReadBackWait* wait = registerWait(QStringLiteral("cbAskTime"));
    if (!m || !wait)
        return;
    // m_modTime is cleared and the six module-time fields emptied, so old values cannot be taken
    // for the new reply.
    m_modTime = false;
    for (const char* field :
         {"edAGDSEC", "edAGDMIN", "edAGDHRS", "edAGDDOW", "edAGDDAY", "edAGDMON"})
        if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(field)))
            edit->clear();
    clearMonitor();
    // Counted from the request's echo, as the six values come at 2..7.
    const bus::Sequence request = readRequest(*m, kClockTimeCode);
    // The wait is armed before the request goes out, counting from the request's echo.
    wait->armAfterEcho(request);
    commander().sendSequence(request, false);
}

void TAGD::AskModuleValue(int code) {
    const auto m = member();
    if (!m)
        return;
    clearMonitor();
    // Sends the request only; no wait is registered here, so nothing fills a field from the reply.
    commander().SendDS(m->member, code);
}

void TAGD::SavePulseTimer() {
    const auto m = memberToChange();
    if (!m)
        return;
    // The index is the pulse time in seconds. It is written to the module at kClockPulseTimerSlot
    // only after ModInfo1 has been posted successfully.
    const int value = m_pulseTimer->currentIndex();
    members()->setValue(QStringLiteral("ModInfo1"), value);
    if (!postMember())
        return;
    WriteValue(value, 0, kClockPulseTimerSlot);
}

// ---------------------------------------------------------------------------------------
// Checking a timer

void TAGD::StartReadOut() {
    if (!m_timer || !member())
        return;
    m_check->hide();
    m_readData->hide();
    m_takeReadOut->hide();
    m_waiting->show();
    // The base's StartReadout begins the read-out. If it cannot start, the waiting panel is hidden
    // again at once.
    if (!StartReadout(timerReadCode(m_timer)))
        m_waiting->hide();
    // The base may have shown its own read-out panel; this window uses m_waiting instead.
    readOutPanel()->hide();
}

void TAGD::readOutDone() {
    // This is the base's completion hook. Its read-out panel is hidden again before the
    // comparison.
    readOutPanel()->hide();
    CheckReadOut();
}

void TAGD::CheckReadOut() {
    const auto m = member();
    const auto lines = chosenLines();
    data::Table* readOut = context().data.project().cdsReadOut();
    if (!m || !lines || !readOut)
        return;
    // Compares the chosen lines with the buffered values for the member's version. An incomplete
    // reading returns early and leaves the waiting panel turning.
    const TimerReading r =
        checkTimer(m->version(), lines->first, lines->second, readOutValues(*readOut));
    if (!r.complete)
        return; // the waiting panel stays
    // The function is named from function / 16, so a read value of 35 shows as
    // defaultFunctionName(2).
    const auto fct = [](int function) { return defaultFunctionName(function / 16); };
    const QString values[] = {QString::number(r.line1.group),
                              QString::number(r.line1.address),
                              fct(r.line1.function),
                              QString::number(r.line2.group),
                              QString::number(r.line2.address),
                              fct(r.line2.function),
                              QString::number(r.minutes),
                              QString::number(r.hour.hour),
                              dayOfWeekText(r.dayOfWeek),
                              QString::number(r.day),
                              QString::number(r.month)};
    // values has 11 entries, in the same order as the 11 fields built in buildReadDataGroup.
    for (int i = 0; i < m_readFields.size(); ++i)
        m_readFields[i]->setText(values[i]);
    m_readOn->setChecked(r.hour.on);
    m_readPulse->setChecked(r.hour.pulse);
    const QString text = r.ok ? kTimerOk : kTimerNotOk;
    const unsigned int colour = r.ok ? kTimerOkColour : kTimerNotOkColour;
    m_check->setText(text);
    m_check->setStyleSheet(colourStyle(colour));
    m_check->show();
    // The read values and the button to take them into the database appear only when the check is
    // not OK.
    m_readData->setVisible(!r.ok);
    m_takeReadOut->setVisible(!r.ok);
    m_waiting->hide();
    locateTimerLine(*actions(), m_timer, 1);
    Q_EMIT timerChecked(text, colour);
}

QString TAGD::checkText() const {
    // Empty while the label is hidden: before any check, and after chooseTimer, ResetScreen or
    // StartReadOut hide it.
    return m_check->isHidden() ? QString() : m_check->text();
}

void TAGD::TakeReadOut() {
    const auto m = member();
    data::Table* readOut = context().data.project().cdsReadOut();
    if (!m || !m_timer || !readOut || !locateTimerLine(*actions(), m_timer, 1))
        return;
    // The read-out values are written into the chosen timer's rows, using the lookup table. The
    // result lists the lines whose target still has to be picked in a lookup.
    const auto taken = takeTimerIntoTable(type(), m->version(), readOutValues(*readOut), *actions(),
                                          *context().data.project().cdsLookup1());
    if (!taken) {
        showWarning(taken.errorText());
        return;
    }
    FillActionLists();
    FIllActionData();
    // The queue is set after the lists and details are refreshed, so each lookup opens over
    // up-to-date rows.
    m_pendingLookups = taken->lookups;
    openNextLookup();
}

void TAGD::openNextLookup() {
    members::TLookup* lookup = lookupWindow();
    if (!lookup) {
        // Without a lookup window, nothing can be picked, so the queue is dropped.
        m_pendingLookups.clear();
        return;
    }
    if (!m_lookupClosed) {
        // Queued: the lookup has finished closing before it is opened for the next line.
        m_lookupClosed = connect(
            lookup, &members::TLookup::lookupClosed, this,
            [this] {
                if (!m_pendingLookups.isEmpty())
                    openNextLookup();
            },
            Qt::QueuedConnection);
    }
    // Each call opens at most one lookup. Entries whose line cannot be located, or any entry when
    // no timer is chosen, are dropped and the next one is tried.
    while (!m_pendingLookups.isEmpty()) {
        const TimerLookup next = m_pendingLookups.takeFirst();
        if (m_timer && locateTimerLine(*actions(), m_timer, next.line)) {
            showLookup(type().readOutLookupMode, next.filter);
            return;
        }
    }
}

} // namespace zvr::modules
