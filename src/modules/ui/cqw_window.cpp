/*
 * Drives the window of the four-channel colour controller. A selector row switches between the
 * moods page, four loop pages and the external control address page, and each switch sets the
 * action view and fills the page from the stored bytes of the rows in that view. Programming
 * validates the typed fields, checks through `rowsKept` that the member's rows exist, writes the
 * bytes into the action rows with `storeRows`, and sends them only after all are posted. The
 * sliders on the right send channel values directly, and one copy/paste buffer (`m_buffer`) is
 * shared by moods, loop steps, sliders and Set values. Parameter 5 switches the white channel's
 * fields and slider on or off.
 */
#include "modules/ui/cqw_window.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "data/ui/table_binder.h"
#include "members/action_handover.h"
#include "members/default_rows.h"
#include "members/lookup_filters.h"
#include "members/lookup_modes.h"
#include "modules/slot_image.h"
#include "platform/platform.h"
#include "project/project_data.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace zvr::modules {

namespace {

// The order here is the column order of every mood, step colour and slider array. `sendChannel`
// indexes `m_sliders` by the enum's integer value, so the enum must follow the same order.
constexpr Channel kChannels[] = {Channel::Red, Channel::Green, Channel::Blue, Channel::White};
const char* const kChannelKeys[] = {"Red", "Green", "Blue", "White"};
// Index 0 is the fade and 1 the time; 2 to 5 are the four colour channels in `kChannels` order,
// which is why copy and paste use `2 + c`.
const char* const kStepFields[] = {"Fade", "Tijd", "Rood", "Groen", "Blauw", "Wit"};

// The colour panels: the red, green and blue they move the sliders to.
constexpr std::array<std::array<int, 3>, 12> kPanels = {{{255, 0, 0},
                                                         {0, 255, 0},
                                                         {255, 255, 0},
                                                         {0, 0, 255},
                                                         {255, 0, 255},
                                                         {0, 255, 255},
                                                         {255, 255, 255},
                                                         {255, 30, 0},
                                                         {32, 178, 154},
                                                         {30, 255, 30},
                                                         {255, 0, 30},
                                                         {128, 255, 212}}};

// Starts at "0" so an untouched field passes the numeric checks.
QLineEdit* smallEdit(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(40);
    return edit;
}

QPushButton* colourPanel(QWidget* parent, const QString& name, int r, int g, int b) {
    auto* panel = new QPushButton(parent);
    panel->setObjectName(name);
    panel->setFixedSize(28, 20);
    panel->setStyleSheet(
        QStringLiteral("background-color: rgb(%1, %2, %3); border: 1px solid gray;")
            .arg(r)
            .arg(g)
            .arg(b));
    return panel;
}

} // namespace

TCQW::TCQW(ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *moduleTypeFor(WindowId::CQW), parent) {
    setWindowTitle(QStringLiteral("CQW"));
    actionGroup()->hide();
    auto* area = pageArea();
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    // Must run before the next line, which takes the selector's group box from the first radio
    // button.
    buildSelector(area);
    left->addWidget(m_radios.first()->parentWidget());
    m_moodsPage = buildMoods();
    m_loopsPage = buildLoops();
    m_relayPage = buildRelay();
    left->addWidget(m_moodsPage);
    left->addWidget(m_loopsPage);
    left->addWidget(m_relayPage);
    left->addStretch(1);
    row->addLayout(left, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(buildColours());
    right->addWidget(buildSettings());
    right->addStretch(1);
    row->addLayout(right, 2);
    // The cast takes the page area's layout to be a `QVBoxLayout`.
    static_cast<QVBoxLayout*>(area->layout())->addLayout(row);

    QAction* setValues =
        addExtraItem(QStringLiteral("mSetValues"), QStringLiteral("Waardes voor Set..."));
    // The Set values group is hidden when built; only this menu item shows it.
    connect(setValues, &QAction::triggered, this, [this] { m_setValues->show(); });
    // Without parameter box 5 there is no connection, and `fourthChannel` reads false.
    if (QCheckBox* param5 = parameterBox(5))
        connect(param5, &QCheckBox::toggled, this, &TCQW::applyFourthChannel);
    // The member picked in the lookup only updates the fields and `m_relMemberId`; nothing is
    // stored until "Prog instellingen". The `QPointer` drops a pick that arrives after the window
    // is gone.
    if (context.handOver) {
        QPointer<TCQW> self(this);
        context.handOver->setTargetReceiver(members::kLookupModeRgbwRelay,
                                            [self](const members::PickedMember& picked) {
                                                if (!self)
                                                    return;
                                                self->m_relMemberId = picked.memberId;
                                                self->showRelayMember(picked.memberId);
                                            });
    }
    // Starts on the moods page; `select` also fills it once the actions are usable.
    select(Selection::Moods);
}

TCQW::~TCQW() = default;

// ---------------------------------------------------------------------------------------
// Building

void TCQW::buildSelector(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Selecteer"), parent);
    group->setObjectName(QStringLiteral("gbSelect"));
    auto* layout = new QHBoxLayout(group);
    const QStringList captions = {QStringLiteral("Sferen"), QStringLiteral("Loop 1"),
                                  QStringLiteral("Loop 2"), QStringLiteral("Loop 3"),
                                  QStringLiteral("Loop 4"), QStringLiteral("Stuuradres")};
    const QStringList names = {QStringLiteral("rbMoods"), QStringLiteral("rbLoop1"),
                               QStringLiteral("rbLoop2"), QStringLiteral("rbLoop3"),
                               QStringLiteral("rbLoop4"), QStringLiteral("rbRelay")};
    // The radio's index is the `Selection` value, and `select` indexes `m_radios` the same way.
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], group);
        radio->setObjectName(names[i]);
        connect(radio, &QRadioButton::clicked, this,
                [this, i] { select(static_cast<Selection>(i)); });
        layout->addWidget(radio);
        m_radios << radio;
    }
}

QWidget* TCQW::buildMoods() {
    auto* page = new QWidget(pageArea());
    page->setObjectName(QStringLiteral("pnlMoods"));
    auto* grid = new QGridLayout(page);
    for (int k = 1; k <= kMoodCount; ++k) {
        auto* group = new QGroupBox(QStringLiteral("Sfeer %1").arg(k), page);
        group->setObjectName(QStringLiteral("gbMood%1").arg(k));
        auto* layout = new QGridLayout(group);
        for (int c = 0; c < kChannelCount; ++c) {
            // The letter names both the label and the edit: mood 3's blue edit becomes `edMood3B`.
            const QString letter = QStringLiteral("RGBW").mid(c, 1);
            layout->addWidget(new QLabel(letter, group), 0, c);
            QLineEdit* edit = smallEdit(group, QStringLiteral("edMood%1%2").arg(k).arg(letter));
            m_moods[k - 1][c] = edit;
            layout->addWidget(edit, 1, c);
        }
        const struct {
            const char* name;
            const char* caption;
        } buttons[] = {{"btnMoodCopy", "Copy"},
                       {"btnMoodPaste", "Paste"},
                       {"btnMoodTest", "Test"},
                       {"btnMoodProg", "Progr."}};
        // Two buttons a row, each over two channels: eight moods fit beside the colours.
        int place = 0;
        for (const auto& b : buttons) {
            QPushButton* button =
                makeButton(group, QString::fromLatin1(b.name) + QString::number(k),
                           QString::fromLatin1(b.caption));
            // `place` 0 to 3 gives rows 2, 2, 3, 3 and columns 0, 2, 0, 2, each button spanning
            // two channel columns.
            layout->addWidget(button, 2 + place / 2, (place % 2) * 2, 1, 2);
            ++place;
        }
        // The four edit pointers are copied into the lambdas, so each mood's buttons keep their
        // own fields.
        auto edits = m_moods[k - 1];
        connect(group->findChild<QPushButton*>(QStringLiteral("btnMoodCopy%1").arg(k)),
                &QPushButton::clicked, this, [this, edits] {
                    // All four channels are checked together; one bad field leaves the buffer as
                    // it was.
                    const auto v = fieldValues({{QStringLiteral("R"), edits[0]->text()},
                                                {QStringLiteral("G"), edits[1]->text()},
                                                {QStringLiteral("B"), edits[2]->text()},
                                                {QStringLiteral("W"), edits[3]->text()}});
                    if (!v) {
                        showWarning(v.errorText());
                        return;
                    }
                    m_buffer = {v->at(0), v->at(1), v->at(2), v->at(3)};
                });
        connect(group->findChild<QPushButton*>(QStringLiteral("btnMoodPaste%1").arg(k)),
                &QPushButton::clicked, this, [this, edits] {
                    // Paste fills the white field too, even while it is disabled.
                    for (int c = 0; c < kChannelCount; ++c)
                        edits[c]->setText(QString::number(m_buffer.channel(kChannels[c])));
                });
        connect(group->findChild<QPushButton*>(QStringLiteral("btnMoodTest%1").arg(k)),
                &QPushButton::clicked, this, [this, k] { testMood(k); });
        connect(group->findChild<QPushButton*>(QStringLiteral("btnMoodProg%1").arg(k)),
                &QPushButton::clicked, this, [this, k] { progMood(k); });
        // Four moods per grid row: mood 5 lands in row 1, column 0.
        grid->addWidget(group, (k - 1) / 4, (k - 1) % 4);
    }
    return page;
}

QWidget* TCQW::buildLoops() {
    auto* page = new QWidget(pageArea());
    page->setObjectName(QStringLiteral("pnlLoops"));
    auto* grid = new QGridLayout(page);
    for (int s = 1; s <= kLoopSteps; ++s) {
        auto* group = new QGroupBox(QStringLiteral("Actie %1").arg(s), page);
        group->setObjectName(QStringLiteral("gbStep%1").arg(s));
        auto* layout = new QGridLayout(group);
        // The six fields in two columns of three: eight steps fit beside the colours.
        for (int f = 0; f < 6; ++f) {
            // Fields 0 to 2 fill the left column and 3 to 5 the right: Fade, Tijd and Rood on the
            // left, Groen, Blauw and Wit on the right.
            const int row = f % 3;
            const int column = (f / 3) * 2;
            layout->addWidget(new QLabel(QString::fromLatin1(kStepFields[f]), group), row, column);
            QLineEdit* edit = smallEdit(
                group, QStringLiteral("edStep%1%2").arg(s).arg(QLatin1String(kStepFields[f])));
            m_steps[s - 1][f] = edit;
            layout->addWidget(edit, row, column + 1);
        }
        QPushButton* copy =
            makeButton(group, QStringLiteral("btnStepCopy%1").arg(s), QStringLiteral("Copy"));
        QPushButton* paste =
            makeButton(group, QStringLiteral("btnStepPaste%1").arg(s), QStringLiteral("Paste"));
        const auto step = m_steps[s - 1];
        connect(copy, &QPushButton::clicked, this, [this, step] {
            QList<std::pair<QString, QString>> fields;
            // Copy takes only the colour fields, 2 to 5, so the fade and time of the step stay out
            // of the buffer.
            for (int f = 2; f < 6; ++f)
                fields.append({QString::fromLatin1(kStepFields[f]), step[f]->text()});
            const auto v = fieldValues(fields);
            if (!v) {
                showWarning(v.errorText());
                return;
            }
            m_buffer = {v->at(0), v->at(1), v->at(2), v->at(3)};
        });
        connect(paste, &QPushButton::clicked, this, [this, step] {
            for (int c = 0; c < kChannelCount; ++c)
                step[2 + c]->setText(QString::number(m_buffer.channel(kChannels[c])));
        });
        layout->addWidget(copy, 3, 0, 1, 2);
        layout->addWidget(paste, 3, 2, 1, 2);
        // With eight steps the groups fill grid rows 0 and 1, which leaves row 2 for the Program
        // button and the tests.
        grid->addWidget(group, (s - 1) / 4, (s - 1) % 4);
    }
    QPushButton* program =
        makeButton(page, QStringLiteral("btnLoopProgram"), QStringLiteral("Program"));
    connect(program, &QPushButton::clicked, this, &TCQW::progLoop);
    grid->addWidget(program, 2, 0);
    auto* tests = new QGroupBox(QStringLiteral("Test loops"), page);
    tests->setObjectName(QStringLiteral("gbTestLoops"));
    auto* t = new QHBoxLayout(tests);
    const struct {
        const char* name;
        const char* caption;
        int code; // -1: the chosen loop
    } loops[] = {{"btnStartLoop", "Start huidige loop", -1},
                 {"btnLoop1234", "Loop 1234", kLoopSeries},
                 {"btnLoopRandom", "Loop Random", kLoopRandom},
                 {"btnStopLoop", "Stop Loop", kLoopStop}};
    for (const auto& l : loops) {
        QPushButton* b =
            makeButton(tests, QString::fromLatin1(l.name), QString::fromLatin1(l.caption));
        connect(b, &QPushButton::clicked, this,
                [this, code = l.code] { sendLoop(code < 0 ? chosenLoop() : code); });
        t->addWidget(b);
    }
    grid->addWidget(tests, 2, 1, 1, 3);
    return page;
}

QWidget* TCQW::buildRelay() {
    auto* group = new QGroupBox(QStringLiteral("Extern Stuuradres"), pageArea());
    group->setObjectName(QStringLiteral("gbRelay"));
    auto* layout = new QGridLayout(group);
    // The name is read only: it only shows the member found for the typed or picked link.
    m_relAd = smallEdit(group, QStringLiteral("edRelAd"));
    m_relGr = smallEdit(group, QStringLiteral("edRelGr"));
    m_relName = new QLineEdit(group);
    m_relName->setObjectName(QStringLiteral("edRelName"));
    m_relName->setReadOnly(true);
    layout->addWidget(new QLabel(QStringLiteral("Adres"), group), 0, 0);
    layout->addWidget(m_relAd, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Groep"), group), 0, 2);
    layout->addWidget(m_relGr, 0, 3);
    layout->addWidget(m_relName, 0, 4);
    QPushButton* insert =
        makeButton(group, QStringLiteral("btnRelInsert"), QStringLiteral("Data invoegen..."));
    QPushButton* erase =
        makeButton(group, QStringLiteral("btnRelErase"), QStringLiteral("Wis actie"));
    QPushButton* prog =
        makeButton(group, QStringLiteral("btnRelProg"), QStringLiteral("Prog instellingen"));
    connect(insert, &QPushButton::clicked, this, &TCQW::insertRelay);
    connect(erase, &QPushButton::clicked, this, &TCQW::eraseRelay);
    connect(prog, &QPushButton::clicked, this, &TCQW::progRelay);
    layout->addWidget(insert, 1, 0, 1, 2);
    layout->addWidget(erase, 1, 2, 1, 2);
    layout->addWidget(prog, 1, 4);
    return group;
}

QWidget* TCQW::buildColours() {
    auto* group = new QGroupBox(QStringLiteral("Kleur"), pageArea());
    group->setObjectName(QStringLiteral("gbColour"));
    auto* layout = new QGridLayout(group);
    for (int c = 0; c < kChannelCount; ++c) {
        const Channel channel = kChannels[c];
        const QString key = QString::fromLatin1(kChannelKeys[c]);
        auto* slider = new QSlider(Qt::Horizontal, group);
        slider->setObjectName(QStringLiteral("tb") + key);
        slider->setRange(0, 255);
        slider->setMinimumWidth(200);
        auto* label = makeLabel(group, QStringLiteral("lbl") + key, channelName(channel) + " 0");
        QPushButton* send =
            makeButton(group, QStringLiteral("btnSend") + key, QStringLiteral("->"));
        // Every value change updates the label, but only red, green and blue tint the example, so
        // the white slider leaves it alone.
        connect(slider, &QSlider::valueChanged, this, [this, c, label, channel](int v) {
            label->setText(channelName(channel) + QLatin1Char(' ') + QString::number(v));
            if (c < 3) {
                const Colour col = sliderColour();
                m_example->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);")
                                             .arg(col.red)
                                             .arg(col.green)
                                             .arg(col.blue));
            }
        });
        // Only the installer's release sends: a slider moved by a panel, Paste or the
        // read-back sends nothing.
        connect(slider, &QSlider::sliderReleased, this, [this, channel] {
            // With Fade checked a release sends nothing; the fade button then sends all channels
            // at once.
            if (!m_fade->isChecked())
                sendChannel(channel);
        });
        connect(send, &QPushButton::clicked, this, [this, channel] { sendChannel(channel); });
        m_sliders[c] = slider;
        m_sliderLabels[c] = label;
        m_sliderSends[c] = send;
        layout->addWidget(label, c, 0);
        layout->addWidget(slider, c, 1, 1, 4);
        layout->addWidget(send, c, 5);
    }
    m_fade = new QCheckBox(QStringLiteral("Fade"), group);
    m_fade->setObjectName(QStringLiteral("cbFade"));
    m_fadeSend = makeButton(group, QStringLiteral("btnSendFade"), QStringLiteral("->"));
    m_fadeSend->hide();
    // The fade send button only shows while Fade is checked.
    connect(m_fade, &QCheckBox::toggled, m_fadeSend, &QWidget::setVisible);
    connect(m_fadeSend, &QPushButton::clicked, this, &TCQW::sendFade);
    layout->addWidget(m_fade, 4, 0);
    layout->addWidget(m_fadeSend, 4, 5);
    m_example = makeLabel(group, QStringLiteral("pnlExample"));
    m_example->setMinimumHeight(30);
    m_example->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 0);"));
    layout->addWidget(m_example, 5, 0, 1, 6);

    auto* panels = new QGridLayout;
    for (int i = 0; i < static_cast<int>(kPanels.size()); ++i) {
        const auto& p = kPanels[static_cast<std::size_t>(i)];
        QPushButton* panel =
            colourPanel(group, QStringLiteral("pnlColour%1").arg(i + 1), p[0], p[1], p[2]);
        // A panel moves only red, green and blue and leaves the white slider where it was.
        connect(panel, &QPushButton::clicked, this, [this, p] {
            Colour c = sliderColour();
            c.red = p[0];
            c.green = p[1];
            c.blue = p[2];
            setSliders(c, false);
        });
        panels->addWidget(panel, i / 6, i % 6);
    }
    layout->addLayout(panels, 6, 0, 1, 6);

    auto* tests = new QGroupBox(QStringLiteral("Test de module"), group);
    tests->setObjectName(QStringLiteral("gbTestColour"));
    auto* t = new QHBoxLayout(tests);
    const struct {
        const char* name;
        Colour colour;
    } pure[] = {{"pnlTestRed", {255, 0, 0, 0}},
                {"pnlTestGreen", {0, 255, 0, 0}},
                {"pnlTestBlue", {0, 0, 255, 0}}};
    for (const auto& p : pure) {
        QPushButton* panel = colourPanel(tests, QString::fromLatin1(p.name), p.colour.red,
                                         p.colour.green, p.colour.blue);
        // The test panels send at once to the shown member, unlike the sliders, which send only to
        // `memberToChange`.
        connect(panel, &QPushButton::clicked, this, [this, c = p.colour] {
            Colour now = sliderColour();
            now.red = c.red;
            now.green = c.green;
            now.blue = c.blue;
            setSliders(now, false);
            if (const auto m = member())
                commander().sendSequence(directColour(
                    *m,
                    {{Channel::Red, c.red}, {Channel::Green, c.green}, {Channel::Blue, c.blue}}));
        });
        t->addWidget(panel);
    }
    layout->addWidget(tests, 7, 0, 1, 6);

    QPushButton* copy = makeButton(group, QStringLiteral("btnCopySliders"), QStringLiteral("Copy"));
    QPushButton* paste =
        makeButton(group, QStringLiteral("btnPasteSliders"), QStringLiteral("Paste"));
    connect(copy, &QPushButton::clicked, this, [this] { m_buffer = sliderColour(); });
    connect(paste, &QPushButton::clicked, this, [this] { setSliders(m_buffer); });
    layout->addWidget(copy, 8, 0);
    layout->addWidget(paste, 8, 1);
    QPushButton* choose =
        makeButton(group, QStringLiteral("btnChooseColour"), QStringLiteral("Kies een kleur ..."));
    connect(choose, &QPushButton::clicked, this, &TCQW::chooseColour);
    layout->addWidget(choose, 8, 2, 1, 4);
    // Hidden until `chooseColour`; "Gebruik deze kleur" hides it again.
    m_colourSelect = new QGroupBox(QStringLiteral("Kleurselectie"), group);
    m_colourSelect->setObjectName(QStringLiteral("gbColourSelect"));
    auto* sel = new QHBoxLayout(m_colourSelect);
    m_colourName = makeLabel(m_colourSelect, QStringLiteral("lblColourName"));
    m_colourSample = makeLabel(m_colourSelect, QStringLiteral("pnlColourSample"));
    m_colourSample->setFixedSize(40, 20);
    m_colourValues = makeLabel(m_colourSelect, QStringLiteral("lblColourValues"));
    QPushButton* use = makeButton(m_colourSelect, QStringLiteral("btnUseColour"),
                                  QStringLiteral("Gebruik deze kleur"));
    connect(use, &QPushButton::clicked, this, &TCQW::useChosenColour);
    sel->addWidget(m_colourName);
    sel->addWidget(m_colourSample);
    sel->addWidget(m_colourValues);
    sel->addWidget(use);
    m_colourSelect->hide();
    layout->addWidget(m_colourSelect, 10, 0, 1, 6);
    QPushButton* ask = makeButton(group, QStringLiteral("btnAskValues"),
                                  QStringLiteral("Vraag de huidige waarde van de module op"));
    connect(ask, &QPushButton::clicked, this, &TCQW::askValues);
    layout->addWidget(ask, 9, 0, 1, 6);
    return group;
}

QWidget* TCQW::buildSettings() {
    auto* box = new QWidget(pageArea());
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* fade = new QGroupBox(QStringLiteral("Alg Fadetijd"), box);
    fade->setObjectName(QStringLiteral("gbFadeTime"));
    auto* f = new QHBoxLayout(fade);
    m_fadeTime = smallEdit(fade, QStringLiteral("edModInfo1"));
    // The fade time is bound to the member's ModInfo1 with the range 0..255, so it is saved with
    // the member and not in an action row.
    memberBinder()->bind(m_fadeTime, QStringLiteral("ModInfo1"), 0, 255);
    QPushButton* progFade =
        makeButton(fade, QStringLiteral("btnProgFadeTime"), QStringLiteral("Progr."));
    connect(progFade, &QPushButton::clicked, this, &TCQW::progFadeTime);
    f->addWidget(m_fadeTime);
    f->addWidget(progFade);
    f->addStretch(1);
    layout->addWidget(fade);

    m_setValues = new QGroupBox(QStringLiteral("Waardes voor Set"), box);
    m_setValues->setObjectName(QStringLiteral("gbSetValues"));
    auto* s = new QHBoxLayout(m_setValues);
    // Channel c is bound to ModInfo(c + 2), the same mapping the Set paste below uses.
    for (int n = 2; n <= 5; ++n) {
        QLineEdit* edit = smallEdit(m_setValues, QStringLiteral("edModInfo%1").arg(n));
        memberBinder()->bind(edit, QStringLiteral("ModInfo%1").arg(n), 0, 255);
        m_setEdits << edit;
        s->addWidget(edit);
    }
    QPushButton* progSet =
        makeButton(m_setValues, QStringLiteral("btnProgSet"), QStringLiteral("Progr."));
    QPushButton* pasteSet =
        makeButton(m_setValues, QStringLiteral("btnPasteSet"), QStringLiteral("Paste"));
    connect(progSet, &QPushButton::clicked, this, &TCQW::progSetValues);
    // The buffer goes into the member record, not into the edits; the bound edits show the posted
    // values.
    connect(pasteSet, &QPushButton::clicked, this, [this] {
        for (int c = 0; c < kChannelCount; ++c) {
            members()->setValue(QStringLiteral("ModInfo%1").arg(c + 2),
                                m_buffer.channel(kChannels[c]));
        }
        postMember();
    });
    s->addWidget(progSet);
    s->addWidget(pasteSet);
    m_setValues->hide();
    layout->addWidget(m_setValues);
    return box;
}

// ---------------------------------------------------------------------------------------
// Pages

QString TCQW::viewOnShow() const {
    switch (m_selection) {
    case Selection::Moods:
        return moodsView();
    case Selection::Relay:
        // The relay page clears the view filter so its row can be found by slot.
        return {};
    default:
        return loopView(chosenLoop());
    }
}

void TCQW::setUpOnce() {
    // Also runs on each member change, because parameter 5 can differ per member.
    applyFourthChannel();
}

void TCQW::memberChanged(const ModuleMember&) {
    select(m_selection);
    applyFourthChannel();
}

void TCQW::afterMemberChosen(int column) {
    Q_UNUSED(column);
    // Each newly chosen member has its current colour asked from the module.
    askValues();
}

int TCQW::chosenLoop() const {
    // `Selection` values 1 to `kLoopCount` are loops; moods and the relay page give 0. For
    // example, "Loop 3" gives 3 and "Stuuradres" gives 0.
    const int n = static_cast<int>(m_selection);
    return n >= 1 && n <= kLoopCount ? n : 0;
}

void TCQW::select(Selection selection) {
    m_selection = selection;
    {
        // The radio's signals are blocked while it is checked from code.
        const QSignalBlocker blocker(m_radios[static_cast<int>(selection)]);
        m_radios[static_cast<int>(selection)]->setChecked(true);
    }
    m_moodsPage->setVisible(selection == Selection::Moods);
    m_loopsPage->setVisible(chosenLoop() > 0);
    m_relayPage->setVisible(selection == Selection::Relay);
    // Without usable actions the page is switched but neither the view nor its fields change, so
    // it keeps its earlier values.
    if (!usableActions())
        return;
    setActionView(viewOnShow());
    if (selection == Selection::Moods)
        fillMoods();
    else if (selection == Selection::Relay)
        fillRelay();
    else
        fillLoop(chosenLoop());
}

namespace {
// The stored bytes of the rows in view, by slot.
QHash<int, std::pair<int, int>> storedBySlot(const data::Table& actions) {
    // A slot missing from the view reads as 0 and 0 through `value()`; when two rows share a slot,
    // the later one wins.
    QHash<int, std::pair<int, int>> bySlot;
    for (const ActionRow& row : rowsInView(actions))
        bySlot.insert(row.actionNr, {row.dataAd, row.dataGr});
    return bySlot;
}
} // namespace

void TCQW::fillMoods() {
    const auto bySlot = storedBySlot(*actions());
    for (int k = 1; k <= kMoodCount; ++k) {
        // Each mood takes two slots: red and green in the first slot's DataAd and DataGr, blue and
        // white in the next.
        const auto rg = bySlot.value(moodSlot(k));
        const auto bw = bySlot.value(moodSlot(k) + 1);
        const int values[] = {rg.first, rg.second, bw.first, bw.second};
        for (int c = 0; c < kChannelCount; ++c)
            m_moods[k - 1][c]->setText(QString::number(values[c]));
    }
}

void TCQW::fillLoop(int loop) {
    const auto bySlot = storedBySlot(*actions());
    for (int s = 1; s <= kLoopSteps; ++s) {
        const int first = loopStepSlot(loop, s);
        // A step's three slots fill its fields in pairs: slot 0 gives fade and time, slot 1 red
        // and green, slot 2 blue and white.
        for (int r = 0; r < 3; ++r) {
            const auto pair = bySlot.value(first + r);
            m_steps[s - 1][2 * r]->setText(QString::number(pair.first));
            m_steps[s - 1][2 * r + 1]->setText(QString::number(pair.second));
        }
    }
}

void TCQW::fillRelay() {
    // With no member or no row at `kControllerSetSlot` the link shows as empty, with address and
    // group 0.
    m_relMemberId.clear();
    const auto m = member();
    if (m && actions()->locate(QStringLiteral("ActionNr"), kControllerSetSlot))
        m_relMemberId = actions()->value(QStringLiteral("ActionID")).toString();
    showRelayMember(m_relMemberId);
}

void TCQW::showRelayMember(const QString& memberId) {
    // An id that is not found in the project shows 0, 0 and an empty name, the same as no link.
    const auto found =
        memberId.isEmpty() ? std::nullopt : context().data.project().findMember(memberId);
    m_relAd->setText(QString::number(found ? found->address : 0));
    m_relGr->setText(QString::number(found ? found->group : 0));
    m_relName->setText(found ? found->name : QString());
}

bool TCQW::fourthChannel() const {
    const QCheckBox* param5 = parameterBox(5);
    // False when the member has no parameter box 5.
    return param5 && param5->isChecked();
}

void TCQW::applyFourthChannel() {
    // Turns the white field of every mood and step, the white slider and its send button on or off
    // together.
    const bool on = fourthChannel();
    for (auto& mood : m_moods)
        mood[3]->setEnabled(on);
    for (auto& step : m_steps)
        step[5]->setEnabled(on);
    m_sliders[3]->setEnabled(on);
    m_sliderSends[3]->setEnabled(on);
}

// ---------------------------------------------------------------------------------------
// Operations

Colour TCQW::sliderColour() const {
    return {m_sliders[0]->value(), m_sliders[1]->value(), m_sliders[2]->value(),
            m_sliders[3]->value()};
}

void TCQW::setSliders(const Colour& colour, bool withWhite) {
    for (int c = 0; c < kChannelCount; ++c) {
        // With `withWhite` false the white slider stays as it was. Setting a value from code only
        // updates labels and the example; no telegram is sent, since sending hangs on the release
        // or the buttons.
        if (c < 3 || withWhite)
            m_sliders[c]->setValue(colour.channel(kChannels[c]));
    }
}

bool TCQW::rowsKept(const QList<SlotValue>& written) {
    // The member's rows are looked up through the table's key, whatever the view shows.
    const members::DefaultRows* rows = members::defaultRowsFor(type().windowClass());
    QSet<int> kept;
    for (const SlotValue& s : written) {
        const int row = controllerRowOfSlot(s.slot);
        if (row != 0 && rows &&
            actions()->findKey(rows->keyIndex, {boundMemberId(), row}) != data::RowId{0})
            kept.insert(row);
    }
    if (const Status checked = checkControllerRows(written, kept); !checked) {
        showWarning(checked.errorText());
        return false;
    }
    return true;
}

// Slots whose row is not in the current view are skipped without a message, so callers set the
// matching view first. On a failed post the rows already posted stay written and nothing is sent.
bool TCQW::storeRows(const QList<SlotValue>& written) {
    data::Table& t = *actions();
    for (const SlotValue& s : written) {
        if (!t.locate(QStringLiteral("ActionNr"), s.slot))
            continue;
        t.setValue(QStringLiteral("DataAd"), s.stored.byte0);
        t.setValue(QStringLiteral("DataGr"), s.stored.byte1);
        if (const Status posted = t.post(); !posted) {
            showWarning(posted.errorText());
            return false;
        }
    }
    return true;
}

void TCQW::programWritten(const QList<SlotValue>& written) {
    // With no member to change, the stored rows stay as they are but nothing is sent.
    if (const auto m = memberToChange())
        commander().sendSequence(programSlots(*m, written));
}

void TCQW::progMood(int mood) {
    const auto& e = m_moods[mood - 1];
    const QString name = QStringLiteral("Sfeer %1 ").arg(mood);
    const auto v = fieldValues({{name + QStringLiteral("R"), e[0]->text()},
                                {name + QStringLiteral("G"), e[1]->text()},
                                {name + QStringLiteral("B"), e[2]->text()},
                                {name + QStringLiteral("W"), e[3]->text()}});
    if (!v) {
        showWarning(v.errorText());
        return;
    }
    // The fields are checked before the member, so a bad value is refused even without a member.
    if (!memberToChange() || !usableActions())
        return;
    const QList<SlotValue> written = moodSlots(mood, {v->at(0), v->at(1), v->at(2), v->at(3)});
    if (!rowsKept(written))
        return;
    // The view narrows to this mood so `storeRows` finds its slots, then returns to all moods even
    // when storing failed.
    setActionView(moodView(mood));
    if (storeRows(written))
        programWritten(written);
    setActionView(moodsView());
}

void TCQW::progLoop() {
    const int loop = chosenLoop();
    if (loop == 0)
        return;
    QList<std::pair<QString, QString>> fields;
    for (int s = 1; s <= kLoopSteps; ++s) {
        // Every step's six fields are checked, each named "Actie s field" in the refusal.
        for (int f = 0; f < 6; ++f)
            fields.append({QStringLiteral("Actie %1 %2").arg(s).arg(QLatin1String(kStepFields[f])),
                           m_steps[s - 1][f]->text()});
    }
    const auto v = fieldValues(fields);
    if (!v) {
        showWarning(v.errorText());
        return;
    }
    if (!memberToChange() || !usableActions())
        return;
    QList<LoopStep> steps;
    for (int s = 0; s < kLoopSteps; ++s) {
        // Step s takes six values from `6 * s`: fade, time, then red, green, blue and white. The
        // second step (s = 1) takes v[6] to v[11].
        const int b = 6 * s;
        steps.append(
            {v->at(b), v->at(b + 1), {v->at(b + 2), v->at(b + 3), v->at(b + 4), v->at(b + 5)}});
    }
    const QList<SlotValue> written = loopSlots(loop, steps);
    if (!rowsKept(written))
        return;
    // The loop's own view is kept afterwards, since it is the view of the page being shown.
    setActionView(loopView(loop));
    if (storeRows(written))
        programWritten(written);
}

void TCQW::testMood(int mood) {
    // The test goes to the member's group and the mood number; no rows are needed.
    if (const auto m = member())
        commander().sendSequence(moodTest(m->group(), mood));
}

void TCQW::sendChannel(Channel channel) {
    if (const auto m = memberToChange())
        commander().sendSequence(
            directColour(*m, {{channel, m_sliders[static_cast<int>(channel)]->value()}}));
}

void TCQW::sendFade() {
    if (const auto m = member())
        commander().sendSequence(fadeColour(*m, sliderColour(), fourthChannel()));
}

void TCQW::sendLoop(int code) {
    if (const auto m = memberToChange())
        commander().sendSequence(loopCommand(*m, code));
}

void TCQW::askValues() {
    // Marks every value as not yet arrived, so `processAskVal` can tell when the replies are all
    // in.
    m_asked.fill(kNotArrived);
    Ask(QStringLiteral("cbAskValues"));
}

void TCQW::ProcessAskVal() {
    const Result<Colour> colour = processAskVal(m_asked);
    if (!colour) {
        showWarning(colour.errorText());
        return;
    }
    // On an error the wait stays armed and the sliders keep their values.
    setSliders(*colour);
    if (bus::ReadBackWait* wait = registerWait(QStringLiteral("cbAskValues")))
        wait->disarm();
}

void TCQW::progFadeTime() {
    if (const auto v = fieldValue(QStringLiteral("Alg Fadetijd"), m_fadeTime->text()); !v) {
        showWarning(v.errorText());
        return;
    }
    if (!member() || !usableActions() ||
        !rowsKept({{kControllerFadeTimeSlot, bus::Telegram::raw(0, 0)}}))
        return;
    if (!postMember())
        return;
    // The member is read again after posting, so `modInfo1` is the value just saved.
    if (const auto m = member())
        commander().sendSequence(writeValue(*m, m->modInfo1, 0, kControllerFadeTimeSlot));
}

void TCQW::progSetValues() {
    QList<std::pair<QString, QString>> fields;
    for (int c = 0; c < kChannelCount; ++c)
        fields.append({QStringLiteral("Set ") + channelName(kChannels[c]), m_setEdits[c]->text()});
    if (const auto v = fieldValues(fields); !v) {
        showWarning(v.errorText());
        return;
    }
    // The rows are checked against the member as it was, and the member is then read again after
    // posting so the slots sent carry the new ModInfo2..5.
    const auto before = member();
    if (!before || !usableActions() || !rowsKept(controllerSetSlots(*before)))
        return;
    if (!postMember())
        return;
    if (const auto m = member())
        programWritten(controllerSetSlots(*m));
}

void TCQW::chooseColour() {
    // The selection group is shown before the dialog, and it stays shown when no valid colour
    // comes back.
    m_colourSelect->show();
    const Colour now = sliderColour();
    // The dialog starts on the sliders' red, green and blue; white has no part in it.
    const QString start = QColor(now.red, now.green, now.blue).name();
    const QColor chosen =
        QColor::fromString(context().platform.chooseColour(QStringLiteral("Kleur"), start));
    if (!chosen.isValid())
        return;
    m_chosen = {chosen.red(), chosen.green(), chosen.blue()};
    m_colourName->setText(chosen.name());
    m_colourSample->setStyleSheet(QStringLiteral("background-color: %1;").arg(chosen.name()));
    m_colourValues->setText(QStringLiteral("Rood %1  Groen %2  Blauw %3")
                                .arg(m_chosen[0])
                                .arg(m_chosen[1])
                                .arg(m_chosen[2]));
}

void TCQW::useChosenColour() {
    Colour c = sliderColour();
    // Like the panels, the chosen colour keeps the white slider's value.
    c.red = m_chosen[0];
    c.green = m_chosen[1];
    c.blue = m_chosen[2];
    setSliders(c, false);
    m_colourSelect->hide();
}

void TCQW::insertRelay() {
    // The pick comes back through the receiver set in the constructor.
    showLookup(members::kLookupModeRgbwRelay,
               members::lookupCategory(members::LookupCategory::SwitchAddresses).filter);
}

void TCQW::eraseRelay() {
    // The page's fill shows no link as "0" and "0": programmed, that clears the module's too.
    m_relMemberId.clear();
    showRelayMember({});
}

void TCQW::progRelay() {
    const auto address = fieldValue(QStringLiteral("Extern Stuuradres adres"), m_relAd->text());
    // The group is limited to 15; the address uses `fieldValue`'s own limit.
    const auto group = fieldValue(QStringLiteral("Extern Stuuradres groep"), m_relGr->text(), 15);
    if (!address || !group) {
        showWarning(!address ? address.errorText() : group.errorText());
        return;
    }
    const auto m = member();
    if (!m || !usableActions())
        return;
    // The link is kept in row 2's ActionID: without that row nothing is stored or sent.
    const SlotValue link = controllerLinkSlot(*address, *group);
    if (!rowsKept({link}))
        return;
    // The view is cleared so the row at `kControllerSetSlot` can be found whatever page filter was
    // on.
    setActionView({});
    if (!actions()->locate(QStringLiteral("ActionNr"), kControllerSetSlot))
        return;
    actions()->setValue(QStringLiteral("ActionID"), m_relMemberId);
    if (const Status posted = actions()->post(); !posted) {
        showWarning(posted.errorText());
        return;
    }
    programWritten({link});
}

} // namespace zvr::modules
