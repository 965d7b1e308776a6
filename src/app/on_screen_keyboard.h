#pragma once

#include <QPointer>
#include <QWidget>

class QGridLayout;
class QPushButton;

namespace zvr::app {

// An on-screen keyboard for touch screens: its keys never take the focus and type into
// the focused control of the keyboard's window (or into the target when one is set), as
// the real keyboard would. The settings window, the PC touch panel and the phone windows
// use it.
class OnScreenKeyboard : public QWidget {
    Q_OBJECT
public:
    enum class Layout { Full, Numeric };

    explicit OnScreenKeyboard(Layout layout, QWidget* parent = nullptr);

    Layout keyboardLayout() const { return m_layout; }
    // Types into this widget instead of the focused one (null: the focused one).
    void setTarget(QWidget* target) { m_target = target; }
    QWidget* currentTarget() const;

    // The key with this label ("A", "7", "Space", "Backspace", "Shift", "Enter") as if
    // it were pressed.
    void press(const QString& key);

private:
    QPushButton* addKey(QGridLayout* grid, const QString& key, int row, int column,
                        int columnSpan = 1);
    void sendKey(int qtKey, const QString& text);
    void setShifted(bool shifted);

    Layout m_layout;
    QPointer<QWidget> m_target;
    bool m_shifted = false;
    QList<QPushButton*> m_letterKeys;
};

} // namespace zvr::app
