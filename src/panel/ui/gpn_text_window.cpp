/*
 * A module window for editing the text lines of a panel's text screens and sending them to the
 * panel. When a member is taken, memberChanged completes any half-made records, keeps or resets
 * the screen number, and showScreen loads the screen's lines from the actions table. Edits stay in
 * the line edits until StoreScreen writes the changed ones back. Stepping screens, leaving the
 * member and closing the window each store first. Programming stores the screen, saves the table,
 * asks about shared pages, then builds one bus sequence from the stored lines and sends it.
 */
#include "panel/ui/gpn_text_window.h"

#include <utility>

#include "bus/sender.h"
#include "data/table.h"
#include "panel/panel_memory.h"
#include "panel/panel_texts.h"
#include "panel/ui/panel_records_offer.h"
#include "platform/platform.h"
#include "project/project_store.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace zvr::panel {

TGPNText::TGPNText(modules::ModuleWindowContext& context, QWidget* parent)
    : TModuleWindow(context, *modules::moduleTypeFor(WindowId::GPNText), parent) {
    setObjectName(QStringLiteral("GPNText"));
    setWindowTitle(QStringLiteral("Touchscreen tekstschermen"));
    if (auto* box = qobject_cast<QGroupBox*>(testGroup()))
        box->setTitle(QStringLiteral("Test de module"));
    if (QPushButton* b = moduleTestButton(modules::ModuleTest::Version))
        b->setToolTip(QStringLiteral("Vraag de versie van de module op"));
    if (QPushButton* b = moduleTestButton(modules::ModuleTest::Reboot))
        b->setToolTip(QStringLiteral("Voer een koude reset van de module uit"));
    // The text rows are edited through the lines, never as raw rows.
    parameterGroup()->hide();
    actionGroup()->hide();
    readOutPanel()->hide();
    buildLayout();
}

void TGPNText::buildLayout() {
    auto* box = new QGroupBox(QStringLiteral("Tekstscherm"), pageArea());
    box->setObjectName(QStringLiteral("gbText"));
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("SchermNr"), box));
    m_minus = makeButton(box, QStringLiteral("btnMin1"), QStringLiteral("-1"));
    connect(m_minus, &QPushButton::clicked, this, [this] { StepScreen(-1); });
    m_screenField = new QLineEdit(box);
    m_screenField->setObjectName(QStringLiteral("edSchermNr"));
    m_screenField->setReadOnly(true); // typing would renumber the screen's row
    m_screenField->setMaximumWidth(40);
    m_plus = makeButton(box, QStringLiteral("btnPlus1"), QStringLiteral("+1"));
    connect(m_plus, &QPushButton::clicked, this, [this] { StepScreen(1); });
    top->addWidget(m_minus);
    top->addWidget(m_screenField);
    top->addWidget(m_plus);
    top->addStretch(1);
    grid->addLayout(top, 0, 0, 1, 3);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int l = 1; l <= kTextLines; ++l) {
        grid->addWidget(new QLabel(QStringLiteral("Lijn%1").arg(l), box), l, 0);
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("Lijn%1").arg(l));
        edit->setMaxLength(kTextLineLength);
        edit->setFont(fixed);
        // The edit is wide enough for 32 'M' glyphs of the fixed font, the widest character of
        // that font.
        edit->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(32, QLatin1Char('M'))));
        // The filter lets a focus or mouse press on a line choose it through eventFilter and
        // ChooseLine, which enables "Prog lijn".
        edit->installEventFilter(this);
        // textEdited fires only on typing, not on setText, so showScreen and PadLine call
        // lineEdited themselves to keep the length in step.
        connect(edit, &QLineEdit::textEdited, this, [this, l] { lineEdited(l); });
        grid->addWidget(edit, l, 1);
        m_lines << edit;
        // The flat button shows the line's current character count, and a click pads the line.
        QPushButton* length = makeButton(box, QStringLiteral("lblLengte%1").arg(l), QString());
        length->setFlat(true);
        length->setMaximumWidth(40);
        length->setToolTip(QStringLiteral("Aanvullen tot 30 tekens"));
        connect(length, &QPushButton::clicked, this, [this, l] { PadLine(l); });
        grid->addWidget(length, l, 2);
        m_lengths << length;
    }

    auto* buttons = new QHBoxLayout;
    m_progLine = makeButton(box, QStringLiteral("btnProgLijn"), QStringLiteral("Prog lijn"));
    // It stays disabled until ChooseLine sets m_line, so the button never reaches ProgLijn with no
    // line chosen.
    m_progLine->setEnabled(false);
    connect(m_progLine, &QPushButton::clicked, this, &TGPNText::ProgLijn);
    QPushButton* progScreen =
        makeButton(box, QStringLiteral("btnProgScherm"), QStringLiteral("Prog scherm"));
    connect(progScreen, &QPushButton::clicked, this, &TGPNText::ProgScherm);
    QPushButton* activate =
        makeButton(box, QStringLiteral("btnActiveren"), QStringLiteral("Activeren"));
    connect(activate, &QPushButton::clicked, this, &TGPNText::Activeren);
    m_progress = new QProgressBar(box);
    m_progress->setObjectName(QStringLiteral("pbLijn"));
    m_progress->setRange(0, kTextPairs * 2 + 1);
    m_progress->hide();
    buttons->addWidget(m_progLine);
    buttons->addWidget(progScreen);
    buttons->addWidget(activate);
    buttons->addWidget(m_progress);
    buttons->addStretch(1);
    grid->addLayout(buttons, kTextLines + 1, 0, 1, 3);

    static_cast<QVBoxLayout*>(pageArea()->layout())->addWidget(box);
}

// --- Choosing a panel and a screen ----------------------------------------------------------

bool TGPNText::offerDefaultRows() {
    const auto m = member();
    // Without a member no rows are offered and the result is false.
    return m && offerPanelRecords(context(), *this, m->member.memberId);
}

void TGPNText::memberChanged(const modules::ModuleMember& m) {
    // Records left half made by a creation that stopped are completed before anything is read.
    completePanelRecords(context(), *this, m.member.memberId);
    // Another panel starts at its first screen; the same one shown again keeps its screen.
    if (std::exchange(m_screenOf, m.member.memberId) != m.member.memberId)
        m_screen = 1;
    showScreen();
}

bool TGPNText::leaveMember() {
    // The lines as typed belong to the panel they were typed for.
    return !m_lines.first()->isEnabled() || StoreScreen();
}

void TGPNText::closeEvent(QCloseEvent* event) {
    // The lines as typed go with the rows the base saves.
    if (member() && m_lines.first()->isEnabled() && !StoreScreen()) {
        event->ignore();
        return;
    }
    TModuleWindow::closeEvent(event);
}

void TGPNText::showScreen() {
    const auto m = member();
    const data::Table* t = actions();
    // A screen counts as present only when textScreenRow gives a nonzero row. Without one the
    // number field is blank and every line is emptied and disabled.
    const bool hasRow = m && t && textScreenRow(*t, m->member.memberId, m_screen) != 0;
    m_screenField->setText(hasRow ? QString::number(m_screen) : QString());
    for (int l = 1; l <= kTextLines; ++l) {
        m_lines[l - 1]->setText(hasRow ? textLineOf(*t, m->member.memberId, m_screen, l)
                                       : QString());
        m_lines[l - 1]->setEnabled(hasRow);
        // This refreshes each length button, since setText above does not emit textEdited.
        lineEdited(l);
    }
    // The step buttons follow the 1..kTextScreens bounds, so "-1" is off on screen 1 and "+1" is
    // off on the last screen.
    m_minus->setEnabled(m_screen > 1);
    m_plus->setEnabled(m_screen < kTextScreens);
}

bool TGPNText::StoreScreen() {
    // memberToChange is used here, while showScreen uses member(). The result is false without a
    // member, a table or a row for the screen.
    const auto m = memberToChange();
    data::Table* t = actions();
    if (!m || !t || textScreenRow(*t, m->member.memberId, m_screen) == 0)
        return false;
    for (int l = 1; l <= kTextLines; ++l) {
        const QString text = m_lines[l - 1]->text();
        // Lines equal to the stored text are skipped, so only edited lines are written.
        if (text == textLineOf(*t, m->member.memberId, m_screen, l))
            continue;
        // The first refused line stops the loop with a warning. Lines written before it stay
        // written.
        if (const Status s = storeTextLine(*t, m->member.memberId, m_screen, l, text); !s) {
            showWarning(s.errorText());
            return false;
        }
    }
    return true;
}

void TGPNText::StepScreen(int step) {
    // qBound clamps the target, so "-1" on screen 1 gives next = 1 and returns without storing.
    const int next = qBound(1, m_screen + step, kTextScreens);
    if (next == m_screen)
        return;
    // Stepping stops only when the store fails while the lines are enabled. On a screen without a
    // row StoreScreen returns false, but the lines are disabled, so the step goes on.
    if (member() && !StoreScreen() && m_lines.first()->isEnabled())
        return;
    m_screen = next;
    showScreen();
}

// --- Lines ----------------------------------------------------------------------------------

void TGPNText::lineEdited(int line) {
    m_lengths[line - 1]->setText(QString::number(m_lines[line - 1]->text().size()));
}

void TGPNText::ChooseLine(int line) {
    // Numbers outside 1..kTextLines are ignored and leave m_line and the button as they were.
    if (line < 1 || line > kTextLines)
        return;
    m_line = line;
    m_progLine->setEnabled(true);
}

void TGPNText::PadLine(int line) {
    ChooseLine(line);
    QLineEdit* edit = m_lines[line - 1];
    // The text is padded to kTextLineLength (the tooltip's thirty characters). lineEdited follows
    // because setText does not emit textEdited.
    edit->setText(paddedText(edit->text(), kTextLineLength));
    lineEdited(line);
}

bool TGPNText::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        // qobject_cast gives null for a watched object that is not a line edit, and indexOf then
        // gives -1, so only the sixteen lines choose.
        const int index = m_lines.indexOf(qobject_cast<QLineEdit*>(watched));
        if (index >= 0)
            ChooseLine(index + 1);
    }
    // The event is always passed on to the base, so focus and clicks still reach the line edit.
    return TModuleWindow::eventFilter(watched, event);
}

// --- Programming ----------------------------------------------------------------------------

bool TGPNText::confirmSharedPages() {
    // The warning question appears only when textScreenOverwritten reports this screen. Only a Yes
    // answer lets programming go on.
    if (!textScreenOverwritten(m_screen))
        return true;
    return context().platform.showMessage(MessageKind::Warning, sharedPagesQuestion(m_screen),
                                          MessageButtons::YesNo) == MessageAnswer::Yes;
}

void TGPNText::programLines(int first, int last) {
    const auto m = memberToChange();
    // Storing first makes the table hold exactly what is typed. A refused store sends nothing.
    if (!m || !StoreScreen())
        return;
    // A failed save is shown, but programming continues with the stored rows.
    if (const Status s = context().store.saveTable(actions()); !s)
        showWarning(s.errorText());
    if (!confirmSharedPages())
        return;
    m_progress->setValue(0);
    m_progress->show();
    bus::Sequence sequence;
    for (int l = first; l <= last; ++l) {
        // The text is read back from the table, not from the edit, so what is sent is what was
        // stored.
        const QString text = textLineOf(*actions(), m->member.memberId, m_screen, l);
        const QList<PositionValue> pairs = textLinePositions(m_screen, l, text);
        for (qsizetype p = 0; p < pairs.size(); ++p) {
            sequence += writePositions(m->group(), m->address(), {pairs[p]});
            // The bar advances while the sequence is being built, as 2p+1. For example, the third
            // pair (p = 2) sets 5.
            m_progress->setValue(static_cast<int>(2 * p + 1));
        }
    }
    // The whole sequence goes out in one call after all lines are built, and the bar is hidden
    // right after.
    commander().sendSequence(sequence);
    m_progress->hide();
}

void TGPNText::ProgLijn() {
    // m_line 0 means no line was chosen yet, and then nothing is programmed.
    if (m_line < 1)
        return;
    programLines(m_line, m_line);
}

void TGPNText::ProgScherm() {
    programLines(1, kTextLines);
}

void TGPNText::Activeren() {
    const auto m = member();
    if (!m)
        return;
    const auto code = textScreenCode(m_screen);
    // Without a code for this screen a warning is shown and nothing is sent.
    if (!code) {
        showWarning(textScreenNotShown(m_screen));
        return;
    }
    commander().sendSequence(activateScreen(m->group(), m->address(), *code));
}

} // namespace zvr::panel
