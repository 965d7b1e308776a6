#pragma once

#include "common/result.h"
#include "pctouch/touch_config.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <functional>

class QPushButton;
class QTableView;
class QWidget;

namespace zvr {
class Platform;
}
namespace zvr::data {
class Table;
}

Q_DECLARE_LOGGING_CATEGORY(lcPCTouch)

namespace zvr::pctouch {

// What the configuration windows reach outside their tables. Every member may be left
// empty: the window then does without (no picture folder, no chooser, no keyboards).
struct TouchWindowHooks {
    // The project's picture folder (`ProjPics`), where the file choosers start.
    std::function<QString()> picturesFolder;
    // "Data invoegen...": the function chooser and the target lookup fill the current row
    // of this table.
    std::function<void(data::Table*, ChooserForm)> insertData;
    // Makes the bus link again (the configurator's closing).
    std::function<void()> relink;
    // Writes these tables to their files (a window that changed them closes).
    std::function<void(const QList<data::Table*>&)> saveTables;
    // The two on-screen keyboards, in one widget made for this parent.
    std::function<QWidget*(QWidget*)> makeKeyboards;
};

// A push button with its objectName, caption and hint.
QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& text,
                        const QString& hint = {});

// A grid that selects whole rows, one at a time, and has no row headers.
QTableView* makeGrid(QWidget* parent, const QString& objectName);

// Narrows the "G" and "A" columns (the first two) of a target grid and lets the last one
// take the rest of the width.
void fitTargetColumns(QTableView* grid);

// A failed store: logged, and shown (the user's input did not reach the table).
void reportFailure(Platform& platform, const Status& status);

// Asks Yes/No before a row is deleted; true on Yes.
bool confirmDelete(Platform& platform, const QString& question);

// The start-file controls beside an edit: a chooser ("Zoek een bestand dat moet gestart
// worden.") that puts the full path of a file chosen from the picture folder, an erase
// button ("Wis alle ingevoerde lijnen.") that puts an empty text and an "http://" button
// that puts "http://". `put` writes into the edit (or its field). The buttons are named
// btnStartIt<suffix>, btnClearStartIt<suffix>, btnHttp<suffix>, in a row widget.
QWidget* makeStartFileButtons(QWidget* parent, const QString& suffix, Platform& platform,
                              std::function<QString()> picturesFolder,
                              std::function<void(const QString&)> put);

// The help box of the start-file edits.
void showStartFileHelp(Platform& platform);

} // namespace zvr::pctouch
