/*
 * Lets the user compose up to eight raw telegrams, each as a function chooser, a function code
 * edit, group and address edits with up and down buttons, and a tick box. lines() reads the
 * widgets into TestLines and fill() puts TestLines back into them. load() reads zvr.ini when the
 * window is shown by the program, and save() writes it on close and after each successful send.
 * Sending builds every ticked line first and sends nothing when any line is bad; otherwise it
 * clears the monitor list and sends the whole sequence.
 */
#include "bus/ui/test_strings_window.h"

#include "bus/connection.h"
#include "bus/monitor_lines.h"
#include "common/log.h"
#include "platform/platform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zvr::bus {

namespace {

QString numbered(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

} // namespace

TTestStrings::TTestStrings(BusConnection& bus, MonitorLines* monitor, Platform& platform,
                           QString zvrIniPath, QStringList functionNames, QWidget* parent)
    : QMainWindow(parent), m_bus(bus), m_monitor(monitor), m_platform(platform),
      m_zvrIniPath(std::move(zvrIniPath)), m_functionNames(std::move(functionNames)) {
    setObjectName(QStringLiteral("TTestStrings"));
    setWindowTitle(QStringLiteral("Send TestStrings"));

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mFile"));
    QAction* close = file->addAction(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("mClose"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mHelpMenu"));
    m_help = help->addAction(QStringLiteral("&Help"));
    m_help->setObjectName(QStringLiteral("mHelp"));
    // Disabled until setHelp supplies a function.
    m_help->setEnabled(false);
    connect(m_help, &QAction::triggered, this, [this] {
        if (m_showHelp)
            m_showHelp();
    });

    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->addWidget(buildLines());
    auto* send = new QPushButton(QStringLiteral("Send selected lines"), centre);
    send->setObjectName(QStringLiteral("btnSend"));
    send->setToolTip(QStringLiteral("Zend geselecteerde lijnen"));
    send->setStatusTip(send->toolTip());
    // The result of sendSelectedLines is not used here; a failure has already shown its message.
    connect(send, &QPushButton::clicked, this, [this] { sendSelectedLines(); });
    layout->addWidget(send, 0, Qt::AlignRight);
    setCentralWidget(centre);
}

QWidget* TTestStrings::upDownEdit(QWidget* parent, const QString& name, int min, int max,
                                  QLineEdit*& edit, const QString& hint) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    edit = new QLineEdit(box);
    edit->setObjectName(name);
    edit->setMaximumWidth(48);
    row->addWidget(edit);
    QLineEdit* target = edit;
    // Two buttons, up with +1 and down with -1, each bound to the same edit and range.
    for (const int step : {1, -1}) {
        auto* button = new QToolButton(box);
        button->setObjectName(name + (step > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        button->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setToolTip(hint);
        // Holding a button down repeats the step.
        button->setAutoRepeat(true);
        connect(button, &QToolButton::clicked, box, [target, step, min, max] {
            bool ok = false;
            const int now = target->text().trimmed().toInt(&ok);
            // A text that is not a number becomes the minimum; otherwise the stepped value is
            // clamped. "15" up stays 15 for a group, and "300" down gives 299, clamped to 255 for
            // an address.
            target->setText(QString::number(std::clamp(ok ? now + step : min, min, max)));
        });
        row->addWidget(button);
    }
    return box;
}

QWidget* TTestStrings::buildLines() {
    auto* group = new QGroupBox(QStringLiteral("Create a TestString"), this);
    group->setObjectName(QStringLiteral("grpTestString"));
    auto* grid = new QGridLayout(group);
    for (int n = 1; n <= kTestLineCount; ++n) {
        Line& line = m_lines[n - 1];
        auto* label = new QLabel(QString::number(n) + QLatin1Char('.'), group);
        label->setObjectName(numbered("lblLine", n));
        grid->addWidget(label, n, 0);

        // Created empty, then filled with the function names.
        line.function = new QComboBox(group);
        line.function->setObjectName(numbered("l", n));
        // The new combo is emptied before the shared function names are added, so every line
        // offers the same list.
        line.function->clear();
        line.function->addItems(m_functionNames);
        line.function->setToolTip(QStringLiteral("Selecteer de gewenste functie"));
        grid->addWidget(line.function, n, 1);
        QLineEdit* fct = line.fct = new QLineEdit(group);
        fct->setObjectName(numbered("fct", n));
        fct->setMaximumWidth(48);
        grid->addWidget(fct, n, 2);
        // activated fires only on a user choice, which sets the code to the chosen item's index
        // (the third name gives "2"). setCurrentIndex in fill() does not fire it, so loading keeps
        // the saved code.
        connect(line.function, &QComboBox::activated, fct,
                [fct](int index) { fct->setText(QString::number(index)); });

        // Grid row n holds line n, columns 0..5 from label to tick box; the group range is 0..15
        // and the address range 0..255, as buildTestTelegrams checks.
        grid->addWidget(upDownEdit(group, numbered("gr", n), 0, 15, line.gr,
                                   QStringLiteral("Verhoog/verlaag de groep")),
                        n, 3);
        grid->addWidget(upDownEdit(group, numbered("ad", n), 0, 255, line.ad,
                                   QStringLiteral("Verhoog/verlaag het adres")),
                        n, 4);
        line.chk = new QCheckBox(group);
        line.chk->setObjectName(numbered("chk", n));
        grid->addWidget(line.chk, n, 5);
    }
    return group;
}

TestLines TTestStrings::lines() const {
    TestLines out;
    for (int i = 0; i < kTestLineCount; ++i) {
        const Line& l = m_lines[i];
        // The function text is the combo's current text, which is empty when no item is selected.
        out[i] = {l.function->currentText(), l.fct->text(), l.gr->text(), l.ad->text(),
                  l.chk->isChecked()};
    }
    return out;
}

void TTestStrings::fill(const TestLines& lines) {
    for (int i = 0; i < kTestLineCount; ++i) {
        const Line& l = m_lines[i];
        const TestLine& v = lines[i];
        // A saved text that is not among the function names gives index -1, which leaves the combo
        // with no selection.
        l.function->setCurrentIndex(l.function->findText(v.functionText));
        l.fct->setText(v.fct);
        l.gr->setText(v.gr);
        l.ad->setText(v.ad);
        l.chk->setChecked(v.checked);
    }
}

void TTestStrings::load() {
    fill(readTestLines(m_zvrIniPath));
}

Status TTestStrings::save() {
    const Status s = writeTestLines(m_zvrIniPath, lines());
    // A failed write is logged and also returned to the caller.
    if (!s)
        qCWarning(lcBus) << "test strings:" << s.errorText();
    return s;
}

bool TTestStrings::sendSelectedLines() {
    // Built from the widgets as they are now, not from the saved file.
    const Result<Sequence> telegrams = buildTestTelegrams(lines());
    if (!telegrams) {
        // On an error nothing is cleared, sent or saved.
        m_platform.showMessage(MessageKind::Warning,
                               telegrams.errorText() + QStringLiteral("\nEr is niets verzonden."),
                               MessageButtons::Ok);
        return false;
    }
    // The monitor list is cleared before sending, even when no line is ticked.
    if (m_monitor)
        m_monitor->ClearBusMonitor();
    // An empty sequence is not sent, but the lines are still saved.
    if (!telegrams->isEmpty())
        m_bus.send(*telegrams);
    (void)save();
    return true;
}

void TTestStrings::setHelp(std::function<void()> showHelp) {
    m_showHelp = std::move(showHelp);
    m_help->setEnabled(bool(m_showHelp));
}

void TTestStrings::showEvent(QShowEvent* event) {
    // The lines as they were last saved. (Read when the window is shown rather than at every
    // activation, so that what was typed survives a visit to another window.)
    if (!event->spontaneous())
        load();
    QMainWindow::showEvent(event);
}

void TTestStrings::closeEvent(QCloseEvent* event) {
    (void)save();
    QMainWindow::closeEvent(event);
}

} // namespace zvr::bus
