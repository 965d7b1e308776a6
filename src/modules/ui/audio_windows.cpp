/*
 * Builds the windows for the music display module (TAVQ) and for the audio gateways
 * (TGatewayWindow and its three subclasses). TAVQ lays its groups out in three rows and keeps the
 * optional groups hidden behind link buttons. The current choice sets m_loc, whether the text
 * group shows, and the action view. The prog methods validate field text through helpers, send the
 * resulting slot sequence through commander(), then store the values back into the action rows or
 * the member's ModInfo fields. The gateway windows enable their zone command buttons by the
 * member's version and can add a four-channel conversion table bound to ModInfo1 to ModInfo5.
 */
#include "modules/ui/audio_windows.h"

#include "data/table.h"
#include "data/ui/table_binder.h"
#include "members/action_handover.h"
#include "members/lookup_filters.h"
#include "members/lookup_modes.h"
#include "modules/display_text.h"
#include "modules/member_module.h"
#include "modules/slot_image.h"
#include "project/project_data.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace zvr::modules {

namespace {

// Index passed to parameterBox(); when that check box is checked, applyBacklight() disables the
// backlight timer edit.
constexpr int kBacklightParameter = 1;
// The rows of a choice's extra addresses.
constexpr int kExtraRowsShown = 2;

// Makes a named line edit owned by parent, capped at width pixels (40 by default). No validator is
// set, so the text is checked later by the helpers each prog method calls.
QLineEdit* numberEdit(QWidget* parent, const QString& name, int width = 40) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(width);
    return edit;
}

// A button that opens a group: flat, like a link.
QPushButton* linkButton(QWidget* parent, const QString& name, const QString& caption) {
    // Owned by parent; the constructor connects each link so that a click hides the link and shows
    // its group, and nothing shown brings the link back.
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFlat(true);
    return b;
}

// Object names of the choice radios, indexed by the integer value of MusicChoice, because
// buildChoices casts each index to a MusicChoice, so the order must follow the enum.
const char* const kChoiceNames[kMusicChoices] = {"rbKanaal1", "rbKanaal2", "rbKanaal3", "rbKanaal4",
                                                 "rbKanaal5", "rbKanaal6", "rbKanaal7", "rbKanaal8",
                                                 "rbUit",     "rbVolOp",   "rbVolAf"};

} // namespace

// ---------------------------------------------------------------------------------------
// Music display

TAVQ::TAVQ(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::AVQ), parent) {
    setWindowTitle(QStringLiteral("AVQ"));
    // Assumes the base window gave pageArea a vertical layout; the stretch factors 3:2:3 split the
    // top row's width among choices, texts and amplifier.
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    auto* top = new QHBoxLayout;
    top->addWidget(buildChoices(pageArea()), 3);
    top->addWidget(buildTexts(pageArea()), 2);
    top->addWidget(buildAmplifier(pageArea()), 3);
    area->addLayout(top);
    auto* middle = new QHBoxLayout;
    middle->addWidget(buildGeneral(pageArea()), 2);
    middle->addWidget(buildScrollOrder(pageArea()), 3);
    middle->addWidget(buildDisplayTests(pageArea()), 3);
    // Takes up spare width so the three middle groups keep their share even while the scroll order
    // and test groups are hidden.
    middle->addStretch(1);
    area->addLayout(middle);
    auto* bottom = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    // Each link stands in for a group that starts hidden: the extra addresses grid, the scroll
    // order and the display tests.
    m_extraAddresses = linkButton(pageArea(), QStringLiteral("btnExtraAddresses"),
                                  QStringLiteral("Extra adressen invoegen..."));
    m_scrollOrderLink = linkButton(pageArea(), QStringLiteral("btnScrollOrder"),
                                   QStringLiteral("Scroll volgorde aanpassen..."));
    m_testLink = linkButton(pageArea(), QStringLiteral("btnTestDisplay"),
                            QStringLiteral("Test de display functies..."));
    links->addWidget(m_extraAddresses);
    links->addWidget(m_scrollOrderLink);
    links->addWidget(m_testLink);
    links->addStretch(1);
    bottom->addLayout(links);
    // The extra addresses beside the links: a choice has two rows, so the grid is kept low
    // and the window fits a small screen with every group open.
    rowsLayout()->removeWidget(actionGroup());
    // The base window's action group is taken out of its rows layout and put beside the links with
    // stretch 1, so it is reparented into this window's bottom row.
    bottom->addWidget(actionGroup(), 1);
    area->addLayout(bottom);
    // Height for exactly two data rows: header plus two default rows plus horizontal scroll bar
    // plus both frame borders; with a 23 px header, 30 px rows, a 17 px bar and a 1 px frame that
    // is 23 + 60 + 17 + 2 = 102 px.
    actionGrid()->setMinimumHeight(
        actionGrid()->horizontalHeader()->sizeHint().height() +
        kExtraRowsShown * actionGrid()->verticalHeader()->defaultSectionSize() +
        actionGrid()->horizontalScrollBar()->sizeHint().height() + 2 * actionGrid()->frameWidth());

    // The action grid shows the choice's two extra rows once asked for.
    if (auto* grid = qobject_cast<QGroupBox*>(actionGroup()))
        grid->setTitle(QStringLiteral("Extra adressen"));
    // Stays hidden until "Extra adressen invoegen..." is clicked. The base prog-action,
    // prog-module and row-test controls are hidden because this window programs the extra rows
    // with its own button.
    actionGroup()->hide();
    progActionButton()->hide();
    progModuleButton()->hide();
    rowTestGroup()->hide();
    // Parented to the action group so it shows and hides with the grid.
    QPushButton* progExtra =
        makeButton(actionGroup(), QStringLiteral("btnProgExtra"), QStringLiteral("Prog kanaal"));
    // Beside "Data invoegen..." and "Wis actie".
    auto* rows = static_cast<QVBoxLayout*>(actionGroup()->layout());
    // Each horizontal row that holds the erase button gets progExtra inserted just after it; rows
    // without it are left alone.
    for (int i = 0; i < rows->count(); ++i) {
        if (auto* buttons = qobject_cast<QHBoxLayout*>(rows->itemAt(i)->layout());
            buttons && buttons->indexOf(eraseButton()) >= 0)
            buttons->insertWidget(buttons->indexOf(eraseButton()) + 1, progExtra);
    }
    connect(progExtra, &QPushButton::clicked, this, &TAVQ::progExtraRows);
    // The lambdas capture this, and the connections are made with this as context, so they end
    // with the window.
    connect(m_extraAddresses, &QPushButton::clicked, this, [this] {
        m_extraAddresses->hide();
        actionGroup()->show();
    });
    connect(m_scrollOrderLink, &QPushButton::clicked, this, [this] {
        m_scrollOrderLink->hide();
        m_scrollOrder->show();
    });
    connect(m_testLink, &QPushButton::clicked, this, [this] {
        m_testLink->hide();
        m_displayTests->show();
    });

    // Relabels the base window's send-parameters button for this module.
    sendParametersButton()->setText(QStringLiteral("Programmeer Parameters"));
    // parameterBox may return null, in which case no toggle is watched and applyBacklight() leaves
    // the edit enabled.
    if (QCheckBox* continuous = parameterBox(kBacklightParameter))
        connect(continuous, &QCheckBox::toggled, this, &TAVQ::applyBacklight);
    // The hand-over is optional; without it a lookup pick never reaches the amplifier fields.
    if (context.handOver) {
        // The receiver can outlive the window, so it holds a QPointer and the check below turns a
        // pick that arrives after destruction into a no-op.
        QPointer<TAVQ> self(this);
        context.handOver->setTargetReceiver(
            members::kLookupModeAmplifier, [self](const members::PickedMember& picked) {
                if (!self)
                    return;
                // A pick only fills the fields and m_verstMemberId; nothing is sent or stored
                // until progAmplifier() runs.
                self->m_verstMemberId = picked.memberId;
                self->m_verstGr->setText(QString::number(picked.group));
                self->m_verstAd->setText(QString::number(picked.address));
                self->m_verstName->setText(picked.name);
            });
    }
}

// Four radios per row: choice c goes to row c / 4, column c % 4, so choice 9 sits at row 2, column
// 1. m_radios is filled in choice order, which choose() relies on when it indexes by choice.
QWidget* TAVQ::buildChoices(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Selecteer een kanaal"), parent);
    group->setObjectName(QStringLiteral("gbChoice"));
    auto* g = new QGridLayout(group);
    for (int c = 0; c < kMusicChoices; ++c) {
        const auto choice = static_cast<MusicChoice>(c);
        auto* radio = new QRadioButton(musicChoiceCaption(choice), group);
        radio->setObjectName(QString::fromLatin1(kChoiceNames[c]));
        connect(radio, &QRadioButton::clicked, this, [this, choice] { choose(choice); });
        g->addWidget(radio, c / 4, c % 4);
        m_radios << radio;
    }
    return group;
}

// The line edits cap typing at kDisplayLineLength characters; choose() hides the whole group for
// choices without texts.
QWidget* TAVQ::buildTexts(QWidget* parent) {
    m_texts = new QGroupBox(QStringLiteral("Teksten (max 8 karakters)"), parent);
    m_texts->setObjectName(QStringLiteral("gbTexts"));
    auto* g = new QGridLayout(m_texts);
    g->addWidget(new QLabel(QStringLiteral("Lijn 1"), m_texts), 0, 0);
    m_line1 = numberEdit(m_texts, QStringLiteral("edLine1"), 100);
    m_line1->setMaxLength(kDisplayLineLength);
    g->addWidget(m_line1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Lijn 2"), m_texts), 1, 0);
    m_line2 = numberEdit(m_texts, QStringLiteral("edLine2"), 100);
    m_line2->setMaxLength(kDisplayLineLength);
    g->addWidget(m_line2, 1, 1);
    QPushButton* prog =
        makeButton(m_texts, QStringLiteral("btnProgChannel"), QStringLiteral("Prog kanaal"));
    connect(prog, &QPushButton::clicked, this, &TAVQ::progTexts);
    g->addWidget(prog, 2, 0, 1, 2);
    return m_texts;
}

// The name edit is read-only because its text comes only from a lookup pick or from the project
// member found by showAmplifier().
QWidget* TAVQ::buildAmplifier(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Link met de versterker"), parent);
    group->setObjectName(QStringLiteral("gbAmplifier"));
    auto* g = new QGridLayout(group);
    g->addWidget(new QLabel(QStringLiteral("Gr"), group), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Adr"), group), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Naam"), group), 0, 2);
    m_verstGr = numberEdit(group, QStringLiteral("VerstGr"));
    m_verstAd = numberEdit(group, QStringLiteral("VerstAd"));
    m_verstName = new QLineEdit(group);
    m_verstName->setObjectName(QStringLiteral("VerstName"));
    m_verstName->setReadOnly(true);
    g->addWidget(m_verstGr, 1, 0);
    g->addWidget(m_verstAd, 1, 1);
    g->addWidget(m_verstName, 1, 2);
    auto* buttons = new QHBoxLayout;
    // Each entry binds a button's object name and caption to the member function its click runs.
    const struct {
        const char* name;
        const char* caption;
        void (TAVQ::*run)();
    } items[] = {{"btnAmpInsert", "Data invoegen...", &TAVQ::insertAmplifier},
                 {"btnAmpProg", "Prog instellingen", &TAVQ::progAmplifier},
                 {"btnAmpErase", "Wis actie", &TAVQ::eraseAmplifier}};
    for (const auto& item : items) {
        QPushButton* b =
            makeButton(group, QString::fromLatin1(item.name), QString::fromLatin1(item.caption));
        connect(b, &QPushButton::clicked, this, item.run);
        buttons->addWidget(b);
    }
    g->addLayout(buttons, 2, 0, 1, 3);
    // Gives the name column all spare width so the two number edits stay narrow.
    g->setColumnStretch(2, 1);
    return group;
}

// Both edits are bound through memberBinder to ModInfo1 and ModInfo2, the same fields
// progSettings() writes back after validation.
QWidget* TAVQ::buildGeneral(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Module Algemene Instellingen"), parent);
    group->setObjectName(QStringLiteral("gbGeneral"));
    auto* g = new QGridLayout(group);
    g->addWidget(new QLabel(QStringLiteral("Aantal kanalen scrollen"), group), 0, 0);
    m_scrollCount = numberEdit(group, QStringLiteral("edScrollCount"));
    memberBinder()->bind(m_scrollCount, QStringLiteral("ModInfo1"));
    g->addWidget(m_scrollCount, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Backlight timer"), group), 1, 0);
    m_backlight = numberEdit(group, QStringLiteral("edBacklight"));
    memberBinder()->bind(m_backlight, QStringLiteral("ModInfo2"));
    g->addWidget(m_backlight, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Sec"), group), 1, 2);
    QPushButton* prog =
        makeButton(group, QStringLiteral("btnProgSettings"), QStringLiteral("Prog instellingen"));
    connect(prog, &QPushButton::clicked, this, &TAVQ::progSettings);
    g->addWidget(prog, 2, 0, 1, 3);
    // Connected after binding, so the enabled scroll positions follow both typed and loaded
    // counts.
    connect(m_scrollCount, &QLineEdit::textChanged, this, &TAVQ::scrollCountChanged);
    return group;
}

// Scroll position n is bound to ModInfo(n + 2), so position 1 maps to ModInfo3 and position 2 to
// ModInfo4; progScrollOrder() writes the same fields two per slot.
QWidget* TAVQ::buildScrollOrder(QWidget* parent) {
    m_scrollOrder = new QGroupBox(QStringLiteral("Scrolvolgorde"), parent);
    m_scrollOrder->setObjectName(QStringLiteral("gbScrollOrder"));
    auto* g = new QGridLayout(m_scrollOrder);
    for (int n = 1; n <= kScrollPositions; ++n) {
        g->addWidget(new QLabel(QString::number(n), m_scrollOrder), 0, n - 1, Qt::AlignHCenter);
        QLineEdit* edit = numberEdit(m_scrollOrder, QStringLiteral("edChan%1").arg(n), 32);
        memberBinder()->bind(edit, QStringLiteral("ModInfo%1").arg(n + 2));
        g->addWidget(edit, 1, n - 1);
        m_chan << edit;
    }
    QPushButton* prog = makeButton(m_scrollOrder, QStringLiteral("btnProgScroll"),
                                   QStringLiteral("Prog instellingen"));
    connect(prog, &QPushButton::clicked, this, &TAVQ::progScrollOrder);
    g->addWidget(prog, 2, 0, 1, kScrollPositions);
    m_scrollOrder->hide();
    return m_scrollOrder;
}

// Five buttons per row. Each button sends its test code to the current member, and does nothing
// when no member is chosen.
QWidget* TAVQ::buildDisplayTests(QWidget* parent) {
    m_displayTests = new QGroupBox(QStringLiteral("Test de module acties"), parent);
    m_displayTests->setObjectName(QStringLiteral("gbDisplayTests"));
    auto* g = new QGridLayout(m_displayTests);
    int i = 0;
    for (const MusicTest& t : musicTests()) {
        QPushButton* b = makeButton(m_displayTests, t.name, t.caption);
        // The code is captured by value, so the button keeps its own code after the loop's element
        // goes out of scope.
        connect(b, &QPushButton::clicked, this, [this, code = t.code] {
            if (const auto m = member())
                commander().SendDS(m->member, code);
        });
        g->addWidget(b, i / 5, i % 5);
        ++i;
    }
    m_displayTests->hide();
    return m_displayTests;
}

// Runs after the base handler. Each show resets the choice to K1 and re-applies the
// scroll-position and backlight enabling from the current field values.
void TAVQ::showEvent(QShowEvent* event) {
    TModuleWindow::showEvent(event);
    choose(MusicChoice::K1);
    scrollCountChanged(m_scrollCount->text());
    applyBacklight();
}

void TAVQ::memberChanged(const ModuleMember&) {
    // The member's lines and link for the choice, and the grid on the choice's extra rows (a
    // view left off would offer every row of the member, the text rows among them).
    choose(m_choice);
    // The backlight check box may have changed with the member, so the edit's enabled state is
    // recomputed.
    applyBacklight();
}

// Radio, text group, m_loc and action view all follow the choice. setChecked does not emit
// clicked, so this does not recurse through the radio's connection.
void TAVQ::choose(MusicChoice choice) {
    m_choice = choice;
    m_radios[static_cast<int>(choice)]->setChecked(true);
    m_texts->setVisible(hasTexts(choice));
    if (hasTexts(choice)) {
        // musicLoc is dereferenced only for choices with texts. Other choices get m_loc 0, and
        // refresh() is not run for them, so the amplifier fields keep their last values.
        m_loc = *musicLoc(choice);
        refresh();
    } else {
        m_loc = 0;
    }
    setActionView(musicExtraView(choice));
    // The cursor moves to the first row of the new view, but only when the action table is open.
    if (actions() && actions()->isOpen())
        actions()->first();
}

// Returns early without usable actions. Otherwise it turns the filter off so locate() searches all
// of the member's rows, not just the view; choose() restores the view afterwards.
void TAVQ::refresh() {
    if (!usableActions())
        return;
    actions()->setFiltered(false);
    QString linked;
    QString line1;
    QString line2;
    if (member()) {
        if (actions()->locate(QStringLiteral("ActionNr"), kAmplifierSlot))
            linked = actions()->value(QStringLiteral("ActionID")).toString();
        // With m_loc 15 the lines come from rows 16 and 17; a missing row leaves its line empty.
        if (actions()->locate(QStringLiteral("ActionNr"), m_loc + 1))
            line1 = actions()->value(QStringLiteral("DataName")).toString();
        if (actions()->locate(QStringLiteral("ActionNr"), m_loc + 2))
            line2 = actions()->value(QStringLiteral("DataName")).toString();
    }
    // Overwrites any pick not yet programmed; with no member everything is cleared.
    m_verstMemberId = linked;
    showAmplifier(linked);
    m_line1->setText(line1);
    m_line2->setText(line2);
}

// An empty id skips the project lookup; an unknown or empty id shows address 0, group 0 and an
// empty name.
void TAVQ::showAmplifier(const QString& memberId) {
    const auto found =
        memberId.isEmpty() ? std::nullopt : context().data.project().findMember(memberId);
    m_verstAd->setText(QString::number(found ? found->address : 0));
    m_verstGr->setText(QString::number(found ? found->group : 0));
    m_verstName->setText(found ? found->name : QString());
}

// The lines are turned into slots first. An invalid line warns and sends nothing, but a failed
// store comes after the send and only warns.
void TAVQ::progTexts() {
    const auto m = memberToChange();
    if (!m || !usableActions())
        return;
    const auto written = musicTextSlots(m_choice, m_line1->text(), m_line2->text());
    if (!written) {
        showWarning(written.errorText());
        return;
    }
    commander().sendSequence(programSlots(*m, *written));
    if (const Status s = storeMusicTexts(*actions(), m->member.memberId, m_choice, m_line1->text(),
                                         m_line2->text());
        !s)
        showWarning(s.errorText());
    // Reapplies the extra-rows view, because storing the texts may have changed the rows the view
    // filters.
    setActionView(musicExtraView(m_choice));
}

// Takes both extra rows of the choice from the view regardless of the cursor, sends them, then
// puts the cursor back on the first row.
void TAVQ::progExtraRows() {
    const auto m = memberToChange();
    if (!m || !usableActions())
        return;
    // Both rows of the choice, wherever the cursor stands in the view.
    const QList<ActionRow> rows = rowsWithin(rowsInView(*actions()), musicExtraRows(m_choice));
    commander().sendSequence(programRows(type(), *m, rows));
    actions()->first();
}

// The pick comes back through the receiver set in the constructor, under the same lookup mode.
void TAVQ::insertAmplifier() {
    showLookup(members::kLookupModeAmplifier,
               members::lookupCategory(members::LookupCategory::AudioGateways).filter);
}

void TAVQ::progAmplifier() {
    const auto m = memberToChange();
    if (!m || !usableActions())
        return;
    // The slot is built from the typed address and group, while the stored link uses
    // m_verstMemberId from the last pick or refresh.
    const auto slot = amplifierSlot(m_verstAd->text(), m_verstGr->text());
    if (!slot) {
        showWarning(slot.errorText());
        return;
    }
    commander().sendSequence(programSlots(*m, {*slot}));
    if (const Status s = storeAmplifierLink(*actions(), m->member.memberId, m_verstMemberId); !s)
        showWarning(s.errorText());
}

// Needs only member(), not memberToChange(). The fields and id are cleared only when storing the
// empty link succeeds.
void TAVQ::eraseAmplifier() {
    const auto m = member();
    if (!m || !usableActions())
        return;
    // Unlinked as the thermostat display unlinks its sensor: nothing is sent.
    if (const Status s = storeAmplifierLink(*actions(), m->member.memberId, {}); !s) {
        showWarning(s.errorText());
        return;
    }
    m_verstMemberId.clear();
    showAmplifier({});
}

// The validated bytes are written back to ModInfo1 and ModInfo2, and the member must post before
// anything is sent, so a failed save sends nothing.
void TAVQ::progSettings() {
    const auto m = memberToChange();
    if (!m)
        return;
    const auto slot = musicSettingsSlot(m_scrollCount->text(), m_backlight->text());
    if (!slot) {
        showWarning(slot.errorText());
        return;
    }
    members()->setValue(QStringLiteral("ModInfo1"), int(slot->stored.byte0));
    members()->setValue(QStringLiteral("ModInfo2"), int(slot->stored.byte1));
    if (!postMember())
        return;
    commander().sendSequence(programSlots(*m, {*slot}));
}

// Reads every scroll position edit, disabled ones included, and lets scrollOrderSlots validate
// them together.
void TAVQ::progScrollOrder() {
    const auto m = memberToChange();
    if (!m)
        return;
    QList<QString> texts;
    for (QLineEdit* e : std::as_const(m_chan))
        texts << e->text();
    const auto written = scrollOrderSlots(texts);
    if (!written) {
        showWarning(written.errorText());
        return;
    }
    // Slot i carries positions 2i + 1 and 2i + 2, so slot 0 writes ModInfo3 and ModInfo4, and slot
    // 1 writes ModInfo5 and ModInfo6.
    for (int i = 0; i < written->size(); ++i) {
        members()->setValue(QStringLiteral("ModInfo%1").arg(3 + 2 * i),
                            int(written->at(i).stored.byte0));
        members()->setValue(QStringLiteral("ModInfo%1").arg(4 + 2 * i),
                            int(written->at(i).stored.byte1));
    }
    if (!postMember())
        return;
    commander().sendSequence(programSlots(*m, *written));
}

// The first enabled edits are enabled and the rest disabled; a count of 3 enables edits 0 to 2,
// and 0 or less disables them all.
void TAVQ::scrollCountChanged(const QString& text) {
    const int enabled = scrollPositionsEnabled(text);
    for (int i = 0; i < m_chan.size(); ++i)
        m_chan[i]->setEnabled(i < enabled);
}

// A missing check box counts as unchecked, so the edit stays enabled.
void TAVQ::applyBacklight() {
    const QCheckBox* continuous = parameterBox(kBacklightParameter);
    m_backlight->setEnabled(!(continuous && continuous->isChecked()));
}

// ---------------------------------------------------------------------------------------
// Gateways

TGatewayWindow::TGatewayWindow(ModuleWindowContext& context, WindowId window,
                               const QString& caption, bool conversionTable, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(window), parent), m_gateway(window) {
    // Gateways use neither action rows nor parameters, so both base groups are hidden.
    setWindowTitle(caption);
    actionGroup()->hide();
    parameterGroup()->hide();
    auto* area = static_cast<QVBoxLayout*>(pageArea()->layout());
    auto* row = new QHBoxLayout;
    auto* zone = new QGroupBox(QStringLiteral("Zone"), pageArea());
    zone->setObjectName(QStringLiteral("gbZone"));
    auto* g = new QGridLayout(zone);
    int i = 0;
    // Four zone buttons per row. m_zoneButtons keeps each code with its button for zoneButton()
    // and applyZoneButtons().
    for (const ZoneCommand& c : zoneCommands(window)) {
        QPushButton* b = makeButton(zone, c.name, c.caption);
        connect(b, &QPushButton::clicked, this, [this, code = c.code] { sendZoneCommand(code); });
        g->addWidget(b, i / 4, i % 4);
        m_zoneButtons.append({c.code, b});
        ++i;
    }
    row->addWidget(zone, 2);
    // The zone group takes two thirds of the row's width when the table is present.
    if (conversionTable)
        row->addWidget(buildConversionTable(pageArea()), 1);
    area->addLayout(row);
    area->addStretch(1);
    if (QPushButton* reset = moduleTestButton(ModuleTest::Reset))
        reset->setToolTip(QStringLiteral("Schakel alle zones uit"));
}

// Four channel edits bound to ModInfo1 to ModInfo4 and an action number bound to ModInfo5, each
// channel with the gateway's own hint. m_channels stays empty when this is not built, which
// progConversionTable() checks.
QGroupBox* TGatewayWindow::buildConversionTable(QWidget* parent) {
    auto* group =
        new QGroupBox(QStringLiteral("Omzettingstabel kanaalnummers voor oude displays"), parent);
    group->setObjectName(QStringLiteral("gbConversion"));
    auto* g = new QGridLayout(group);
    for (int n = 1; n <= 4; ++n) {
        g->addWidget(new QLabel(QStringLiteral("Kanaal %1").arg(n), group), n - 1, 0);
        QLineEdit* edit = numberEdit(group, QStringLiteral("edKanaal%1").arg(n));
        edit->setToolTip(conversionHint(m_gateway));
        memberBinder()->bind(edit, QStringLiteral("ModInfo%1").arg(n));
        g->addWidget(edit, n - 1, 1);
        m_channels << edit;
    }
    g->addWidget(new QLabel(QStringLiteral("Actienummer"), group), 4, 0);
    m_actionNr = numberEdit(group, QStringLiteral("edActionNr"));
    memberBinder()->bind(m_actionNr, QStringLiteral("ModInfo5"));
    g->addWidget(m_actionNr, 4, 1);
    QPushButton* prog = makeButton(group, QStringLiteral("btnProgConversion"),
                                   QStringLiteral("Prog Omzettingstabel kanaalnummers"));
    connect(prog, &QPushButton::clicked, this, &TGatewayWindow::progConversionTable);
    g->addWidget(prog, 5, 0, 1, 2);
    return group;
}

// Linear search that returns the first button with the code, or null when none has it.
QPushButton* TGatewayWindow::zoneButton(int code) const {
    for (const auto& [c, b] : m_zoneButtons) {
        if (c == code)
            return b;
    }
    return nullptr;
}

void TGatewayWindow::showEvent(QShowEvent* event) {
    TModuleWindow::showEvent(event);
    applyZoneButtons();
}

void TGatewayWindow::memberChanged(const ModuleMember&) {
    applyZoneButtons();
}

void TGatewayWindow::applyZoneButtons() {
    const auto m = member();
    // With no member the version is empty, and zoneCommandEnabled decides for that case too.
    const QString version = m ? m->version() : QString();
    for (const auto& [code, button] : std::as_const(m_zoneButtons))
        button->setEnabled(zoneCommandEnabled(m_gateway, version, code));
}

// Sends nothing without a member to change, or when zoneCommand refuses the code for this gateway
// and member.
void TGatewayWindow::sendZoneCommand(int code) {
    const auto m = memberToChange();
    if (!m)
        return;
    const auto sequence = zoneCommand(m_gateway, *m, code);
    if (!sequence) {
        showWarning(sequence.errorText());
        return;
    }
    commander().sendSequence(*sequence);
}

void TGatewayWindow::progConversionTable() {
    const auto m = memberToChange();
    if (!m || m_channels.isEmpty())
        return;
    QList<QString> texts;
    for (QLineEdit* e : std::as_const(m_channels))
        texts << e->text();
    // Both checks run before any ModInfo field is written, so a rejected table or module leaves
    // the member record untouched.
    const auto table = conversionTable(m_gateway, texts, m_actionNr->text());
    if (!table) {
        showWarning(table.errorText());
        return;
    }
    // The module the table goes to is checked before anything is stored.
    const auto program = conversionProgram(m_gateway, *m, *table);
    if (!program) {
        showWarning(program.errorText());
        return;
    }
    for (int n = 1; n <= 4; ++n)
        members()->setValue(QStringLiteral("ModInfo%1").arg(n), table->channels[n - 1]);
    members()->setValue(QStringLiteral("ModInfo5"), table->slot);
    // A failed post stops before the program is sent.
    if (!postMember())
        return;
    commander().sendSequence(*program);
}

// Gateway window with zone buttons only and no conversion table.
TGWX::TGWX(ModuleWindowContext& context, QWidget* parent)
    : TGatewayWindow(context, WindowId::GWX, QStringLiteral("Audac Multi-Zone Matrix"), false,
                     parent) {}

// Gateway window with the conversion table and the base window's name search hidden.
TGWR::TGWR(ModuleWindowContext& context, QWidget* parent)
    : TGatewayWindow(context, WindowId::GWR,
                     QStringLiteral("Configuratiescherm voor ArtSound communicatiemodule"), true,
                     parent) {
    showNameSearch(false);
}

// Same layout as TGWR: conversion table shown and name search hidden.
TGWM::TGWM(ModuleWindowContext& context, QWidget* parent)
    : TGatewayWindow(context, WindowId::GWM,
                     QStringLiteral("Configuratiescherm voor Nuvo communicatiemodule"), true,
                     parent) {
    showNameSearch(false);
}

} // namespace zvr::modules
