/*
 * Builds the widgets and message boxes that the touch configuration windows share: named buttons
 * with hints, grids that select one row at a time, a row of start-file buttons, and the warning,
 * Yes/No and help boxes. Every box is shown through the Platform rather than by the windows
 * themselves. Each builder gives its widgets the parent it is passed, so Qt's object tree owns and
 * deletes them. The start-file row holds no text of its own; its buttons only hand a string to the
 * caller's `put` callback.
 */
#include "pctouch/ui/touch_ui_support.h"

#include "platform/platform.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

// The category that reportFailure logs its warnings under.
Q_LOGGING_CATEGORY(lcPCTouch, "zvr.pctouch")

namespace zvr::pctouch {

using namespace Qt::StringLiterals;

QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& text,
                        const QString& hint) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    if (!hint.isEmpty()) {
        button->setToolTip(hint);
        button->setStatusTip(hint);
    }
    return button;
}

QTableView* makeGrid(QWidget* parent, const QString& objectName) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(objectName);
    // Clicking any cell selects its whole row, and selecting another row drops the previous one.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    return grid;
}

void fitTargetColumns(QTableView* grid) {
    // Only the last column stretches; columns 0 and 1 are then fixed at 40 and 50 pixels, and any
    // middle columns keep their own widths.
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 40);
    grid->setColumnWidth(1, 50);
}

void reportFailure(Platform& platform, const Status& status) {
    // A successful status returns without a trace, so a caller may pass every store result through
    // here.
    if (status)
        return;
    qCWarning(lcPCTouch) << status.errorText();
    // The box shows the same text as the log line, with only an Ok button.
    platform.showMessage(MessageKind::Warning, status.errorText(), MessageButtons::Ok);
}

bool confirmDelete(Platform& platform, const QString& question) {
    // Any answer other than Yes, closing the box included, counts as a refusal.
    return platform.showMessage(MessageKind::Confirmation, question, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
}

QWidget* makeStartFileButtons(QWidget* parent, const QString& suffix, Platform& platform,
                              std::function<QString()> picturesFolder,
                              std::function<void(const QString&)> put) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // Zero margins: the row adds no spacing around its three buttons.
    layout->setContentsMargins(0, 0, 0, 0);
    const QString chooseHint = u"Zoek een bestand dat moet gestart worden."_s;
    // Each object name is a fixed prefix plus `suffix`, so several rows in one window stay
    // distinct; suffix "2" gives btnStartIt2, btnClearStartIt2 and btnHttp2.
    auto* choose = makeButton(row, u"btnStartIt"_s + suffix, u"..."_s, chooseHint);
    choose->setMaximumWidth(40);
    auto* clear =
        makeButton(row, u"btnClearStartIt"_s + suffix, u"Wis"_s, u"Wis alle ingevoerde lijnen."_s);
    auto* http = makeButton(row, u"btnHttp"_s + suffix, u"http://"_s);
    for (QPushButton* button : {choose, clear, http})
        layout->addWidget(button);
    // `platform` is captured by reference and must outlive the row. `picturesFolder` and `put` are
    // captured by value, and `row` as the context ends the connections when the row is destroyed.
    QObject::connect(choose, &QPushButton::clicked, row,
                     [&platform, picturesFolder, put, chooseHint] {
                         const QString file = platform.chooseOpenFile(
                             chooseHint, picturesFolder ? picturesFolder() : QString(), {});
                         if (!file.isEmpty())
                             put(file);
                     });
    QObject::connect(clear, &QPushButton::clicked, row, [put] { put(QString()); });
    QObject::connect(http, &QPushButton::clicked, row, [put] { put(u"http://"_s); });
    return row;
}

void showStartFileHelp(Platform& platform) {
    // A fixed Information box with Ok and its own title, independent of any edit.
    platform.showMessage(
        MessageKind::Information,
        u"Geef in dit vak de gegevens in van bestanden die je wil laten starten als er op de "
        u"knop gedrukt wordt.\n"
        u"Een bestand (een geluid, een document, een programma) wordt geopend met het "
        u"programma dat er op deze computer bij hoort, bijvoorbeeld C:\\Muziek\\bel.wav.\n"
        u"Een internetadres begint met http:// of https://, bijvoorbeeld "
        u"http://www.voorbeeld.be; het wordt getoond in de browser."_s,
        MessageButtons::Ok, u"Help - Externe acties starten."_s);
}

} // namespace zvr::pctouch
