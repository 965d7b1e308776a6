/*
 * Implements the WidgetPlatform parts that need widgets: the bell, message boxes, and the colour
 * and file dialogs. Each dialog takes the active window as its parent. In unattended mode nothing
 * is shown: messages go to stderr with the default answer, and every chooser returns empty as if
 * cancelled.
 */
#include "platform/widget_platform.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>

namespace zvr {

void WidgetPlatform::beep() {
    // The bell stays silent too while system actions are refused.
    if (!systemActionsRefused())
        QApplication::beep();
}

namespace {

QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    }
    // Only reached for a value outside the enumeration.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton buttonOf(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Ok:
        return QMessageBox::Ok;
    case MessageAnswer::Yes:
        return QMessageBox::Yes;
    case MessageAnswer::No:
        return QMessageBox::No;
    case MessageAnswer::Cancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

QWidget* dialogParent() {
    // Null when no window of the application is active; the dialog then has no parent.
    return QApplication::activeWindow();
}

} // namespace

MessageAnswer showMessageBox(QWidget* parent, MessageKind kind, const QString& text,
                             MessageButtons buttons, const QString& caption) {
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("platformMessageBox"));
    box.setIcon(iconOf(kind));
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
    // Plain text, so markup-like characters in a message show as typed.
    box.setTextFormat(Qt::PlainText);
    box.setText(normalisedLineBreaks(text));

    const QList<MessageAnswer> answers = answersOf(buttons);
    QMessageBox::StandardButtons standard;
    for (MessageAnswer answer : answers)
        standard |= buttonOf(answer);
    box.setStandardButtons(standard);
    // Enter picks the first button; Escape and closing the box give the harmless answer. For
    // YesNo, Enter gives Yes and Escape gives No.
    box.setDefaultButton(buttonOf(answers.first()));
    box.setEscapeButton(buttonOf(defaultAnswer(buttons)));

    // exec returns the pressed standard button as an int, matched against each offered button
    // below.
    const int pressed = box.exec();
    for (MessageAnswer answer : answers) {
        if (pressed == buttonOf(answer))
            return answer;
    }
    // Any result matching no offered button falls back to the harmless answer.
    return defaultAnswer(buttons);
}

MessageAnswer WidgetPlatform::showMessage(MessageKind kind, const QString& text,
                                          MessageButtons buttons, const QString& caption) {
    if (m_unattended) {
        // The kind, caption and buttons are dropped; only the text is written.
        std::fprintf(stderr, "zvr: %s\n", qPrintable(normalisedLineBreaks(text)));
        return defaultAnswer(buttons);
    }
    return showMessageBox(dialogParent(), kind, text, buttons, caption);
}

QString WidgetPlatform::chooseColour(const QString& title, const QString& start) {
    if (m_unattended)
        return {};
    // Cancelling gives an invalid colour, returned as empty; otherwise name() yields "#rrggbb".
    const QColor chosen = QColorDialog::getColor(QColor::fromString(start), dialogParent(), title);
    return chosen.isValid() ? chosen.name() : QString();
}

QString WidgetPlatform::chooseFolder(const QString& title, const QString& startFolder) {
    if (m_unattended)
        return {};
    return QFileDialog::getExistingDirectory(dialogParent(), title, startFolder,
                                             QFileDialog::ShowDirsOnly);
}

QString WidgetPlatform::chooseOpenFile(const QString& title, const QString& startFolder,
                                       const QString& filter) {
    if (m_unattended)
        return {};
    return QFileDialog::getOpenFileName(dialogParent(), title, startFolder, filter);
}

QString WidgetPlatform::chooseSaveFile(const QString& title, const QString& startPath,
                                       const QString& filter) {
    if (m_unattended)
        return {};
    return QFileDialog::getSaveFileName(dialogParent(), title, startPath, filter);
}

} // namespace zvr
