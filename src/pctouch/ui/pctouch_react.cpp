/*
 * The reaction window is built around one TableBinder over the reactions table. It holds a
 * read-only grid, first/previous/next/last buttons, and a combo box and four line edits bound to
 * the current row's PCFunct and StartIt1 to StartIt4 columns. Every action that leaves or ends the
 * current row (moving, inserting, saving and closing) first calls storeCurrent, which posts a
 * pending edit and stops the action when the post is refused. Inserting and deleting go through
 * the namespace's free functions appendReaction and deleteReaction. A newly appended row is handed
 * to the insertData hook with the SetReset chooser form.
 */
#include "pctouch/ui/pctouch_react.h"

#include "data/ui/table_binder.h"
#include "platform/platform.h"

#include <QCloseEvent>
#include <QComboBox>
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

TPCTouchReact::TPCTouchReact(Table* reactions, Platform& platform, TouchWindowHooks hooks,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), m_reactions(reactions), m_platform(platform),
      m_hooks(std::move(hooks)) {
    setObjectName(u"TPCTouchReact"_s);
    setWindowTitle(u"Reactie knoppen"_s);
    m_binder = new data::TableBinder(reactions, this);
    auto* layout = new QVBoxLayout(this);

    auto* grid = makeGrid(this, u"dbgReact"_s);
    // The grid cannot be edited, so the current row changes only through the bound combo box and
    // start-file edits below it.
    m_binder
        ->bindGrid(grid, {{u"Agr"_s, u"G"_s},
                          {u"Aad"_s, u"A"_s},
                          {u"AName"_s, u"Action Name"_s},
                          {u"AFct"_s, u"Function"_s},
                          {u"AFlank"_s, u"Flank"_s},
                          {u"PCFunct"_s, u"PCFunct"_s},
                          {u"On_Off"_s, u"On_Off"_s}})
        ->setReadOnly(true);
    fitTargetColumns(grid);
    layout->addWidget(grid, 1);

    auto* moves = new QHBoxLayout;
    // The steps and the captions are matched by index, so both lists must keep the same order and
    // the same length of four.
    const QList<std::pair<QString, std::function<bool(Table&)>>> steps = {
        {u"btnFirst"_s, [](Table& t) { return t.first(); }},
        {u"btnPrior"_s, [](Table& t) { return t.prior(); }},
        {u"btnNext"_s, [](Table& t) { return t.next(); }},
        {u"btnLast"_s, [](Table& t) { return t.last(); }}};
    const QStringList captions = {u"|<"_s, u"<"_s, u">"_s, u">|"_s};
    for (int i = 0; i < steps.size(); ++i) {
        auto* button = makeButton(this, steps[i].first, captions[i]);
        // Any pending edit is posted before moving. When the post is refused the cursor stays on
        // the row so it can be corrected, and the step's bool result is not used.
        connect(button, &QPushButton::clicked, this, [this, step = steps[i].second] {
            if (storeCurrent())
                step(*m_reactions);
        });
        moves->addWidget(button);
    }
    moves->addStretch();
    auto* insert = makeButton(this, u"btnInsertData"_s, u"Data invoegen..."_s,
                              u"Klik om een nieuwe functie in te voegen."_s);
    connect(insert, &QPushButton::clicked, this, &TPCTouchReact::insertReaction);
    auto* remove = makeButton(this, u"btnDelete"_s, u"Wis actie"_s);
    connect(remove, &QPushButton::clicked, this, &TPCTouchReact::deleteReaction);
    moves->addWidget(insert);
    moves->addWidget(remove);
    layout->addLayout(moves);

    auto* direct = new QGroupBox(u"Directe actie naar de PC"_s, this);
    direct->setObjectName(u"gbPCFunct"_s);
    auto* directLayout = new QHBoxLayout(direct);
    auto* pcFunct = new QComboBox(direct);
    pcFunct->setObjectName(u"cbPCFunct"_s);
    pcFunct->addItems(pcFunctions());
    m_binder->bind(pcFunct, u"PCFunct"_s);
    directLayout->addWidget(pcFunct, 1);
    auto* help = makeButton(direct, u"btnHelpPCFunct"_s, u"?"_s, u"Help -Directe acties"_s);
    connect(help, &QPushButton::clicked, this, [this] {
        m_platform.showMessage(MessageKind::Information,
                               u"Selecteer de actie die rechtstreeks in de PC moet uitgevoerd \n"
                               u"worden\n"
                               u"als het adres geactiveerd wordt."_s,
                               MessageButtons::Ok, u"Help -Directe acties"_s);
    });
    directLayout->addWidget(help);
    layout->addWidget(direct);

    auto* files = new QGroupBox(u"Bestanden activeren"_s, this);
    files->setObjectName(u"gbStartIt"_s);
    auto* filesLayout = new QGridLayout(files);
    // n runs from 1 to 4, giving columns StartIt1 to StartIt4 and grid rows 1 to 4; row 0 holds
    // only the help button, in column 2.
    for (int n = 1; n <= 4; ++n) {
        const QString number = QString::number(n);
        const QString column = u"StartIt"_s + number;
        auto* label = new QLabel(number, files);
        label->setObjectName(u"lblStartIt"_s + number);
        auto* edit = new QLineEdit(files);
        edit->setObjectName(u"edStartIt"_s + number);
        m_binder->bind(edit, column);
        filesLayout->addWidget(label, n, 0);
        filesLayout->addWidget(edit, n, 1);
        filesLayout->addWidget(
            makeStartFileButtons(
                files, number, m_platform, m_hooks.picturesFolder,
                [this, column](const QString& text) {
                    // Chosen files are written straight into the row with setValue, and only when
                    // a current row exists, so with no row the choice is dropped. A refused
                    // setValue reports the table's errorString.
                    if (m_reactions->hasCurrentRow() && !m_reactions->setValue(column, text))
                        reportFailure(m_platform, makeError(m_reactions->errorString()));
                }),
            n, 2);
    }
    auto* fileHelp =
        makeButton(files, u"btnHelpStartIt"_s, u"?"_s, u"Help - Externe acties starten."_s);
    connect(fileHelp, &QPushButton::clicked, this, [this] { showStartFileHelp(m_platform); });
    filesLayout->addWidget(fileHelp, 0, 2, Qt::AlignRight);
    layout->addWidget(files);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* saveClose = makeButton(this, u"btnSaveClose"_s, u"Opslaan en afsluiten"_s);
    connect(saveClose, &QPushButton::clicked, this, [this] {
        if (storeCurrent())
            close();
    });
    bottom->addWidget(saveClose);
    layout->addLayout(bottom);
}

void TPCTouchReact::insertReaction() {
    // The pending edit is stored first so that appending does not throw it away. A failed append
    // reports its error and returns before the chooser opens.
    if (!storeCurrent())
        return;
    if (const Status s = appendReaction(*m_reactions); !s) {
        reportFailure(m_platform, s);
        return;
    }
    if (m_hooks.insertData)
        m_hooks.insertData(m_reactions, ChooserForm::SetReset);
}

void TPCTouchReact::deleteReaction() {
    // With no current row, for example on an empty table, there is nothing to delete and no
    // question is asked.
    if (!m_reactions->hasCurrentRow())
        return;
    if (!confirmDelete(m_platform, u"Deze reactie wissen?"_s))
        return;
    // The namespace qualifier selects the free function; unqualified, the name would resolve to
    // this member.
    reportFailure(m_platform, pctouch::deleteReaction(*m_reactions));
}

bool TPCTouchReact::storeCurrent() {
    // A row that is not being edited has nothing to store and counts as success. Otherwise the
    // Status from post goes to reportFailure, and its ok() becomes the result.
    if (!m_reactions->isEditing())
        return true;
    const Status posted = m_reactions->post();
    reportFailure(m_platform, posted);
    return posted.ok();
}

void TPCTouchReact::showEvent(QShowEvent* event) {
    // The window shows every reaction whatever filter was set on the table before.
    m_reactions->setFiltered(false);
    QWidget::showEvent(event);
}

void TPCTouchReact::closeEvent(QCloseEvent* event) {
    // A refused post ignores the close event: the window stays open with the row still in edit,
    // and the table is neither written nor the panel told.
    if (!storeCurrent()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    if (m_hooks.saveTables)
        m_hooks.saveTables({m_reactions});
    if (m_panel)
        m_panel->editingWindowClosed();
}

} // namespace zvr::pctouch
