#pragma once

#include "common/result.h"
#include "data/table_model.h"
#include "modules/old_clock_module.h"

#include <QGroupBox>
#include <QList>
#include <QString>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QLayout;
class QLabel;
class QPushButton;
class QTableView;

namespace zvr::data {
class Table;
}

namespace zvr::modules {

// "Oude data invoegen" beside an older module's rows: the lines of a legacy conversion table,
// "<---Data invoegen" and "Ga naar volgende lijn" (ticked). The window converts the current
// line; the box writes it into the target row and moves both lists on.
class OldLinesBox : public QGroupBox {
    Q_OBJECT
public:
    OldLinesBox(data::Table* lines, const QList<data::ModelColumn>& columns, QWidget* parent);

    data::Table* lines() const { return m_lines; }
    QTableView* grid() const { return m_grid; }
    QPushButton* insertButton() const { return m_insert; }
    QCheckBox* nextLineBox() const { return m_next; }
    // A note under the buttons (the window's instructions).
    void setNote(const QString& text);

    // Reads the table's file from the project's conversion folder, when the box is opened;
    // a missing or unreadable file is the error, and the lines stay empty.
    Status readLines(const QString& projectDir);

    // The current line, converted, into the target's current row: the erase given, or the
    // values; then, with "Ga naar volgende lijn", the line moves on, and the target row when
    // the conversion lets it (not while the lookup is to write its pick there). A refusal or
    // a failed write is told and moves nothing; a line that needs the lookup asks for it.
    struct Outcome {
        Status written;
        QString lookupFilter; // not empty: open the lookup with it
    };
    Outcome insert(const LegacyLineFill& fill, data::Table& actions, RowErase erase);

    // Puts the box, hidden, beside the window's rows in the body's layout.
    void placeBeside(QWidget* rows, QBoxLayout& body);
    // The window's width with the box shown: at least `least`, wider where its rows want more
    // and its screen has the room.
    static int windowWidth(const QWidget& window, const QLayout& body, int least);

Q_SIGNALS:
    void insertClicked();

private:
    data::Table* m_lines;
    QTableView* m_grid = nullptr;
    QPushButton* m_insert = nullptr;
    QCheckBox* m_next = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace zvr::modules
