/*
 * Gives the message enumerations their names and button lists and normalises line breaks. It also
 * holds the single installed Platform behind platform(). ScopedPlatform sets that pointer and puts
 * the previous one back, so installations nest and must end in reverse order.
 */
#include "platform/platform.h"

#include <QtGlobal>

namespace zvr {

namespace {
// Not owned; null until a ScopedPlatform installs one, and set back by each ScopedPlatform's
// destructor.
Platform* g_platform = nullptr;
} // namespace

Platform::~Platform() = default;

QString toString(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QStringLiteral("Information");
    case MessageKind::Warning:
        return QStringLiteral("Warning");
    case MessageKind::Error:
        return QStringLiteral("Error");
    case MessageKind::Confirmation:
        return QStringLiteral("Confirmation");
    }
    // Reached only for a value outside the enumeration; each toString then gives an empty string.
    return {};
}

QString toString(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return QStringLiteral("Ok");
    case MessageButtons::Yes:
        return QStringLiteral("Yes");
    case MessageButtons::YesNo:
        return QStringLiteral("YesNo");
    case MessageButtons::YesNoCancel:
        return QStringLiteral("YesNoCancel");
    case MessageButtons::OkCancel:
        return QStringLiteral("OkCancel");
    }
    return {};
}

QString toString(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Ok:
        return QStringLiteral("Ok");
    case MessageAnswer::Yes:
        return QStringLiteral("Yes");
    case MessageAnswer::No:
        return QStringLiteral("No");
    case MessageAnswer::Cancel:
        return QStringLiteral("Cancel");
    }
    return {};
}

QString toString(ShowMode mode) {
    switch (mode) {
    case ShowMode::Normal:
        return QStringLiteral("Normal");
    case ShowMode::Maximised:
        return QStringLiteral("Maximised");
    case ShowMode::Hidden:
        return QStringLiteral("Hidden");
    }
    return {};
}

// The first answer becomes the default button in showMessageBox; for example, YesNoCancel gives
// Yes, No, Cancel with Yes first.
QList<MessageAnswer> answersOf(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return {MessageAnswer::Ok};
    case MessageButtons::Yes:
        return {MessageAnswer::Yes};
    case MessageButtons::YesNo:
        return {MessageAnswer::Yes, MessageAnswer::No};
    case MessageButtons::YesNoCancel:
        return {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel};
    case MessageButtons::OkCancel:
        return {MessageAnswer::Ok, MessageAnswer::Cancel};
    }
    return {};
}

MessageAnswer defaultAnswer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::Yes:
        return MessageAnswer::Yes;
    case MessageButtons::YesNo:
        // YesNo falls back to No, so an unanswered question never agrees.
        return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
    case MessageButtons::OkCancel:
        return MessageAnswer::Cancel;
    }
    return MessageAnswer::Cancel;
}

QString normalisedLineBreaks(QString text) {
    // "\r\n" must be replaced first: replacing lone "\r" first would turn "a\r\nb" into "a\n\nb",
    // adding an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

Platform& platform() {
    // qFatal ends the program, so the dereference below never sees null.
    if (!g_platform)
        qFatal("zvr::platform() called before a platform was installed");
    return *g_platform;
}

bool hasPlatform() {
    return g_platform != nullptr;
}

// Remembers the previous platform, possibly null, for the destructor to restore.
ScopedPlatform::ScopedPlatform(Platform& platform) : m_previous(g_platform) {
    g_platform = &platform;
}

ScopedPlatform::~ScopedPlatform() {
    g_platform = m_previous;
}

} // namespace zvr
