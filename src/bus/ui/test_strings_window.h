#pragma once

#include "bus/test_strings.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zvr {
class Platform;
}

namespace zvr::bus {

class BusConnection;
class MonitorLines;

// The test telegram sender ("Send TestStrings"): up to eight telegrams composed by hand and
// sent in one go. Line n has the function chooser `l`n, the function code `fct`n, the group
// `gr`n and byte 0 `ad`n (edits with up/down buttons, 0..15 and 0..255) and the tick mark
// `chk`n. The lines are kept in zvr.ini, section TestSt: read whenever the window is shown,
// written after sending and when it closes.
//
// Sending checks every ticked line first: a field that is not a whole number (or a group or
// address out of range) is named in a message and nothing is sent.
class TTestStrings : public QMainWindow {
    Q_OBJECT
public:
    // functionNames: the sixteen function names of the choosers.
    TTestStrings(BusConnection& bus, MonitorLines* monitor, Platform& platform, QString zvrIniPath,
                 QStringList functionNames, QWidget* parent = nullptr);

    // The lines as the controls hold them, and the reverse.
    TestLines lines() const;
    void fill(const TestLines& lines);

    // Reads and writes the forty keys.
    void load();
    Status save();

    // "Send selected lines": clears the bus monitor list, sends the ticked lines in order as
    // one sequence, then saves. False when a field was refused (nothing sent, not saved).
    bool sendSelectedLines();

    // "&Help" / "&Help" opens the manual; disabled until this is given.
    void setHelp(std::function<void()> showHelp);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Line {
        QComboBox* function = nullptr;
        QLineEdit* fct = nullptr;
        QLineEdit* gr = nullptr;
        QLineEdit* ad = nullptr;
        QCheckBox* chk = nullptr;
    };

    QWidget* buildLines();
    QWidget* upDownEdit(QWidget* parent, const QString& name, int min, int max, QLineEdit*& edit,
                        const QString& hint);

    BusConnection& m_bus;
    MonitorLines* m_monitor;
    Platform& m_platform;
    QString m_zvrIniPath;
    QStringList m_functionNames;
    std::array<Line, kTestLineCount> m_lines;
    std::function<void()> m_showHelp;
    QAction* m_help = nullptr;
};

} // namespace zvr::bus
