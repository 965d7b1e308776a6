#pragma once

#include "platform/core_platform.h"

class QWidget;

namespace zvr {

// Shows a modal message box over parent with the icon of kind and the buttons of the set;
// returns the button pressed. Closing the box (Escape, the close box) gives
// defaultAnswer(buttons). "\r" line breaks in the text are shown as line breaks.
MessageAnswer showMessageBox(QWidget* parent, MessageKind kind, const QString& text,
                             MessageButtons buttons, const QString& caption = {});

// The platform of the program with windows: the core platform, with message boxes and
// file dialogs over the active window.
class WidgetPlatform : public CorePlatform {
public:
    void beep() override;
    MessageAnswer showMessage(MessageKind kind, const QString& text, MessageButtons buttons,
                              const QString& caption = {}) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    QString chooseOpenFile(const QString& title, const QString& startFolder,
                           const QString& filter = {}) override;
    QString chooseSaveFile(const QString& title, const QString& startPath,
                           const QString& filter = {}) override;
    QString chooseColour(const QString& title, const QString& start) override;

    // A run nobody sits at (--quit-after-start, --show with a screenshot): a message goes to
    // the standard error with the answer its buttons default to, instead of a box that waits
    // for a click; the choosers choose nothing.
    void setUnattended(bool on) { m_unattended = on; }
    bool isUnattended() const { return m_unattended; }

private:
    bool m_unattended = false;
};

} // namespace zvr
