/*
 * Controls RGB(W) controllers: four sliders from 0 to 255, one per `Channel` in order, each with a
 * caption and a send button. Releasing a slider sends its channel unless the Fade switch is on, in
 * which case the fade button, laid over the send column, sends all four channels at once. The
 * sample frame shows the mix of red, green and blue. The moods and loops panels share one grid
 * cell, and their show buttons keep at most one of them visible. Every command goes to `member()`,
 * and nothing is sent while no member is chosen.
 */
#include "pctouch/screens/pctouch_colour.h"

#include "data/table.h"
#include "pctouch/ui/touch_ui_support.h"
#include "platform/platform.h"
#include "project/member_commands.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

using namespace Qt::Literals::StringLiterals;

namespace zvr::pctouch {

namespace {

using modules::Channel;

// Each caption ends in a space so that the value can be appended, e.g. "Rood 128". Index c in both
// arrays matches `Channel` value c; the names form object names such as `tbRed`.
const char* const kChannelCaptions[] = {"Rood ", "Groen ", "Blauw ", "Wit "};
const char* const kChannelNames[] = {"Red", "Green", "Blue", "White"};

} // namespace

TPCTouchRGB::TPCTouchRGB(const SubScreenContext& context, QWidget* parent)
    : TouchSubScreen(context, SubScreen::Colour, u"TPCTouchRGB"_s, parent) {
    setWindowTitle(u"RGB"_s);
    buildLayout();
}

void TPCTouchRGB::buildLayout() {
    auto* grid = new QGridLayout(body());
    auto* sliders = new QGridLayout;
    auto* sendColumn = new QWidget(body());
    sendColumn->setObjectName(u"pnlSendButtons"_s);
    auto* sendLayout = new QVBoxLayout(sendColumn);
    // Kept so that the Fade switch can place its button over the red send button.
    QPushButton* sendRed = nullptr;
    // Because c is cast to `Channel`, `m_sliders[c]` belongs to channel c; `colour()` and the
    // white slider index in `chooseController` depend on that order.
    for (int c = 0; c < modules::kChannelCount; ++c) {
        const auto channel = static_cast<Channel>(c);
        auto* slider = new QSlider(Qt::Horizontal, body());
        slider->setObjectName(u"tb%1"_s.arg(QLatin1String(kChannelNames[c])));
        slider->setRange(0, 255);
        slider->setMinimumHeight(40);
        auto* caption = new QLabel(QLatin1String(kChannelCaptions[c]) + u'0', body());
        caption->setObjectName(u"lbl%1"_s.arg(QLatin1String(kChannelNames[c])));
        // Captions and the sample follow every move, but sending happens only on release or
        // through a button. `sliderReleased` fires only when a dragged handle is let go, so
        // keyboard changes are sent with the buttons.
        connect(slider, &QSlider::valueChanged, this, &TPCTouchRGB::sliderMoved);
        connect(slider, &QSlider::sliderReleased, this,
                [this, channel] { sliderReleased(channel); });
        m_sliders << slider;
        m_sliderLabels << caption;
        sliders->addWidget(caption, c, 0);
        sliders->addWidget(slider, c, 1);
        auto* send = makeButton(sendColumn, u"btnSend%1"_s.arg(QLatin1String(kChannelNames[c])),
                                u"Stuur - "_s + modules::channelName(channel));
        send->setMinimumHeight(40);
        connect(send, &QPushButton::clicked, this, [this, channel] { sendChannel(channel); });
        sendLayout->addWidget(send);
        if (c == 0)
            sendRed = send;
    }
    grid->addLayout(sliders, 0, 0);
    grid->addWidget(sendColumn, 0, 1);
    // The fade button lies over "Stuur - Rood", as tall as the column, shown with the switch.
    m_fadeButton = makeButton(sendColumn, u"btnSendFade"_s, u"Stuur RGB (Fade)"_s);
    connect(m_fadeButton, &QPushButton::clicked, this, &TPCTouchRGB::sendFade);
    m_fadeButton->hide();
    m_fade = new QCheckBox(u"Fade"_s, body());
    m_fade->setObjectName(u"tsFade"_s);
    m_fade->setStyleSheet(u"color: white;"_s);
    // The geometry is taken at toggle time so that it follows the current layout. The height is
    // the column height minus twice the red button's top offset: a 200-pixel column with the red
    // button at y=10 gives 180.
    connect(m_fade, &QCheckBox::toggled, this, [this, sendColumn, sendRed](bool on) {
        if (on) {
            m_fadeButton->setGeometry(sendRed->x(), sendRed->y(), sendRed->width(),
                                      sendColumn->height() - 2 * sendRed->y());
            m_fadeButton->raise();
        }
        m_fadeButton->setVisible(on);
    });
    grid->addWidget(m_fade, 1, 1);

    m_example = new QFrame(body());
    m_example->setObjectName(u"pnlExample"_s);
    m_example->setMinimumSize(200, 80);
    m_example->setAutoFillBackground(true);
    auto* noteLayout = new QVBoxLayout(m_example);
    auto* note = new QLabel(
        u"Wees ervan bewust dat de LEDs een  andere kleur kunnen weergeven dan verwacht!"_s,
        m_example);
    note->setObjectName(u"lblExampleNote"_s);
    note->setWordWrap(true);
    noteLayout->addWidget(note);
    grid->addWidget(m_example, 1, 0);

    auto* toggles = new QHBoxLayout;
    auto* showLoops = makeButton(body(), u"lblLoops"_s, u"Loops..."_s);
    auto* showMoods = makeButton(body(), u"lblMoods"_s, u"Sferen..."_s);
    auto* off = makeButton(body(), u"btnSwitchOff"_s, u"Uitschakelen"_s);
    connect(off, &QPushButton::clicked, this, &TPCTouchRGB::switchOff);
    toggles->addWidget(showMoods);
    toggles->addWidget(showLoops);
    toggles->addStretch();
    toggles->addWidget(off);
    grid->addLayout(toggles, 2, 0, 1, 2);

    m_moods = new QGroupBox(u"Sferen"_s, body());
    m_moods->setObjectName(u"gbMoods"_s);
    auto* moods = new QGridLayout(m_moods);
    // Four buttons per row: mood 5 lands at row 1, column 0. The record and hide buttons take
    // column 4.
    for (int n = 1; n <= modules::kMoodCount; ++n) {
        auto* b = makeButton(m_moods, u"btnMood%1"_s.arg(n), u"Sfeer %1"_s.arg(n));
        b->setMinimumHeight(40);
        connect(b, &QPushButton::clicked, this, [this, n] { mood(n); });
        moods->addWidget(b, (n - 1) / 4, (n - 1) % 4);
    }
    auto* record = makeButton(m_moods, u"btnRecordMood"_s, u"Record Sfeer"_s);
    connect(record, &QPushButton::clicked, this, &TPCTouchRGB::recordMood);
    moods->addWidget(record, 1, 4);
    auto* hideMoods = makeButton(m_moods, u"imgHideMoods"_s, u"X"_s);
    connect(hideMoods, &QPushButton::clicked, m_moods, &QWidget::hide);
    moods->addWidget(hideMoods, 0, 4);

    m_loops = new QGroupBox(u"Loops"_s, body());
    m_loops->setObjectName(u"gbLoops"_s);
    auto* loops = new QGridLayout(m_loops);
    // Loops 1 to 4 use their own numbers as codes; the other three use module constants.
    const QList<std::pair<QString, int>> loopButtons = {{u"Loop 1"_s, 1},
                                                        {u"Loop 2"_s, 2},
                                                        {u"Loop 3"_s, 3},
                                                        {u"Loop 4"_s, 4},
                                                        {u"Loop 1234"_s, modules::kLoopSeries},
                                                        {u"Loop Random"_s, modules::kLoopRandom},
                                                        {u"Loop Stop"_s, modules::kLoopStop}};
    for (int i = 0; i < loopButtons.size(); ++i) {
        const int code = loopButtons[i].second;
        auto* b = makeButton(m_loops, u"btnLoop%1"_s.arg(i + 1), loopButtons[i].first);
        b->setMinimumHeight(40);
        connect(b, &QPushButton::clicked, this, [this, code] { loop(code); });
        // Seven buttons at four per row fill row 1 up to column 2 (i=6), which leaves (1,3) free
        // for the hide button.
        loops->addWidget(b, i / 4, i % 4);
    }
    auto* hideLoops = makeButton(m_loops, u"imgHideLoops"_s, u"X"_s);
    connect(hideLoops, &QPushButton::clicked, m_loops, &QWidget::hide);
    loops->addWidget(hideLoops, 1, 3);
    grid->addWidget(m_moods, 3, 0, 1, 2);
    // Both panels share one cell, and each show button hides the other panel first.
    grid->addWidget(m_loops, 3, 0, 1, 2);
    m_moods->hide();
    m_loops->hide();
    connect(showLoops, &QPushButton::clicked, this, [this] {
        m_moods->hide();
        m_loops->show();
    });
    connect(showMoods, &QPushButton::clicked, this, [this] {
        m_loops->hide();
        m_moods->show();
    });
    grid->setRowStretch(4, 1);
    // Called once so that the captions and the sample show the sliders' starting value of 0.
    sliderMoved();
}

QString TPCTouchRGB::noMemberMessage() const {
    return u"Er is geen CQW beschikbaar in deze installatie."_s;
}

// The first controller in the column becomes the chosen one.
void TPCTouchRGB::columnBuilt(const QList<MemberButton>& buttons) {
    chooseController(buttons.first().memberId);
}

// False when no member is chosen.
bool TPCTouchRGB::hasWhite() const {
    const auto m = member();
    return m && m->member.params.at(4); // Param5
}

// `setClickBut` runs even when the choice fails; the white slider is updated only after a
// successful choice.
void TPCTouchRGB::chooseController(const QString& memberId) {
    setClickBut(memberId);
    if (!chooseMember(members(), SubScreen::Colour, memberId))
        return;
    reloadModuleTable();
    members().setActiveIndex(u"cdsMembersIndexMember"_s);
    markButton(memberId);
    m_sliders[int(Channel::White)]->setEnabled(hasWhite());
}

// Slider indices 0 to 3 give red, green, blue and white.
modules::Colour TPCTouchRGB::colour() const {
    return {m_sliders[0]->value(), m_sliders[1]->value(), m_sliders[2]->value(),
            m_sliders[3]->value()};
}

// Packs red into the low byte, then green, then blue, leaving white out: red 255, green 128 and
// blue 0 give 255 + 32768 = 33023.
unsigned int TPCTouchRGB::exampleColour() const {
    const modules::Colour c = colour();
    return unsigned(c.red) + 256u * unsigned(c.green) + 65536u * unsigned(c.blue);
}

// The sample is painted from red, green and blue only, and the packed value is stored as the
// `exampleColour` property.
void TPCTouchRGB::sliderMoved() {
    for (int c = 0; c < m_sliders.size(); ++c)
        m_sliderLabels[c]->setText(QLatin1String(kChannelCaptions[c]) +
                                   QString::number(m_sliders[c]->value()));
    const modules::Colour c = colour();
    m_example->setStyleSheet(
        u"#pnlExample { background: %1; }"_s.arg(QColor(c.red, c.green, c.blue).name()));
    m_example->setProperty("exampleColour", exampleColour());
}

// With Fade on, releasing a slider sends nothing; the fade button sends all channels instead.
void TPCTouchRGB::sliderReleased(Channel channel) {
    if (!m_fade->isChecked())
        sendChannel(channel);
}

// Sends only this channel's current slider value; the other channels are left out of the command.
void TPCTouchRGB::sendChannel(Channel channel) {
    if (const auto m = member())
        send(modules::directColour(*m, {{channel, colour().channel(channel)}}));
}

void TPCTouchRGB::sendFade() {
    // All four sliders as they stand, the white one too when the controller has no white
    // channel (its slider is disabled then, and still holds a value).
    if (const auto m = member())
        send(modules::fadeColour(*m, colour(), true));
}

// Moods are addressed through the member's group rather than the member itself.
void TPCTouchRGB::mood(int n) {
    if (const auto m = member())
        send(modules::moodTest(m->group(), n));
}

// Recording happens only after the user answers Yes to the warning.
void TPCTouchRGB::recordMood() {
    const auto m = member();
    if (!m)
        return;
    if (context().platform.showMessage(MessageKind::Warning,
                                       u"Wil je de sfeerinstellingen wijzigen?"_s,
                                       MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    send(modules::moodRecord(m->group()));
}

// The code is one of the loop numbers or constants from the loops panel.
void TPCTouchRGB::loop(int code) {
    if (const auto m = member())
        send(modules::loopCommand(*m, code));
}

void TPCTouchRGB::switchOff() {
    // The one control of the screen that leaves the bus monitor as it is.
    if (const auto m = member())
        send(project::memberCommandSequence(project::PanelButton::Reset, m->member), false);
}

} // namespace zvr::pctouch
