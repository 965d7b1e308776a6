/*
 * Builds a grid of buttons that never take the focus and turns each click into a synthetic key
 * press and release sent to a target widget. The constructor lays out a numeric pad or a full
 * keyboard; addKey makes each button and connects its click to press with the key's label. press
 * maps special labels to Qt keys and letters to Key_A onwards, choosing lower or upper case text
 * from the shift state. sendKey resolves the target anew on every key, so focus changes between
 * presses are followed. Shift acts once: typing a letter clears it.
 */
#include "app/on_screen_keyboard.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace zvr::app {

namespace {

// Object names of keys whose label is no valid name part.
QString keyName(const QString& key) {
    // Labels missing from this table are used as they stand, e.g. "7" becomes "key7", while "."
    // becomes "keyDot".
    static const QHash<QString, QString> names = {
        {QStringLiteral("."), QStringLiteral("Dot")},
        {QStringLiteral(","), QStringLiteral("Comma")},
        {QStringLiteral("-"), QStringLiteral("Minus")},
        {QStringLiteral("_"), QStringLiteral("Underscore")},
        {QStringLiteral("/"), QStringLiteral("Slash")},
        {QStringLiteral(":"), QStringLiteral("Colon")},
        {QStringLiteral("@"), QStringLiteral("At")},
    };
    return QStringLiteral("key") + names.value(key, key);
}

} // namespace

OnScreenKeyboard::OnScreenKeyboard(Layout layout, QWidget* parent)
    : QWidget(parent), m_layout(layout) {
    setObjectName(layout == Layout::Full ? QStringLiteral("kbFull") : QStringLiteral("kbNumeric"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(3);
    grid->setContentsMargins(2, 2, 2, 2);
    // Numeric pad: rows 0 to 2 hold 789, 456 and 123, and row 3 holds 0, the dot and backspace.
    if (layout == Layout::Numeric) {
        const QStringList rows = {QStringLiteral("789"), QStringLiteral("456"),
                                  QStringLiteral("123")};
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < 3; ++c)
                addKey(grid, rows[r].mid(c, 1), r, c);
        }
        addKey(grid, QStringLiteral("0"), 3, 0);
        addKey(grid, QStringLiteral("."), 3, 1);
        // Only the shown text becomes an arrow; the click still calls press("Backspace"), because
        // addKey captured the label.
        addKey(grid, QStringLiteral("Backspace"), 3, 2)->setText(QStringLiteral("\u2190"));
        return;
    }
    // The fourth row has only ten keys, which leaves column 10 of row 3 free for backspace.
    const QStringList rows = {QStringLiteral("1234567890-"), QStringLiteral("QWERTYUIOP/"),
                              QStringLiteral("ASDFGHJKL:_"), QStringLiteral("ZXCVBNM,.@")};
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString key = rows[r].mid(c, 1);
            QPushButton* button = addKey(grid, key, r, c);
            // Only letters are collected, so setShifted relabels them while digits and punctuation
            // keep their labels.
            if (key.at(0).isLetter())
                m_letterKeys << button;
        }
    }
    addKey(grid, QStringLiteral("Backspace"), 3, 10)->setText(QStringLiteral("\u2190"));
    // Row 4: Shift spans columns 0 and 1, Space columns 2 to 8, and Enter columns 9 and 10.
    addKey(grid, QStringLiteral("Shift"), 4, 0, 2);
    addKey(grid, QStringLiteral("Space"), 4, 2, 7)->setText(QString());
    addKey(grid, QStringLiteral("Enter"), 4, 9, 2);
    // The row strings give uppercase labels; this turns the letter keys lowercase to match the
    // unshifted state.
    setShifted(false);
}

QPushButton* OnScreenKeyboard::addKey(QGridLayout* grid, const QString& key, int row, int column,
                                      int columnSpan) {
    auto* button = new QPushButton(key, this);
    button->setObjectName(keyName(key));
    // Without NoFocus a click would pull the focus onto the button, and currentTarget would lose
    // the control being typed into.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumSize(28, 26);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    grid->addWidget(button, row, column, 1, columnSpan);
    connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
    return button;
}

// Order: the explicit target; else the focus widget of the keyboard's window; if that is missing
// or inside the keyboard, the application's focus widget; if that is the keyboard or inside it,
// null, so nothing is typed.
QWidget* OnScreenKeyboard::currentTarget() const {
    if (m_target)
        return m_target;
    QWidget* focused = window()->focusWidget();
    if (!focused || focused == this || isAncestorOf(focused))
        focused = QApplication::focusWidget();
    if (focused && (focused == this || isAncestorOf(focused)))
        return nullptr;
    return focused;
}

void OnScreenKeyboard::press(const QString& key) {
    if (key == QLatin1String("Shift")) {
        setShifted(!m_shifted);
    } else if (key == QLatin1String("Backspace")) {
        sendKey(Qt::Key_Backspace, QString());
    } else if (key == QLatin1String("Enter")) {
        sendKey(Qt::Key_Return, QStringLiteral("\r"));
    } else if (key == QLatin1String("Space")) {
        sendKey(Qt::Key_Space, QStringLiteral(" "));
    } else if (key.size() == 1) {
        const QChar c = key.at(0);
        // A letter button always passes its uppercase label, e.g. "Q", because addKey captured the
        // label before any relabelling. Unshifted it sends "q"; shifted it sends "Q".
        const QString text = c.isLetter() && !m_shifted ? QString(c.toLower()) : key;
        // Letters map onto the consecutive Key_A to Key_Z range, e.g. "Q" gives Key_A + 16. Other
        // single characters use their code as the key, e.g. "7" gives 0x37, which is Qt::Key_7.
        sendKey(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode(), text);
        if (c.isLetter() && m_shifted)
            setShifted(false);
    }
}

// Both events go out synchronously and without modifiers even while shifted; the case travels only
// in the event text.
void OnScreenKeyboard::sendKey(int qtKey, const QString& text) {
    QWidget* target = currentTarget();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// The letter keys' labels carry the shift state; setting the same state twice leaves them
// unchanged.
void OnScreenKeyboard::setShifted(bool shifted) {
    m_shifted = shifted;
    for (QPushButton* key : m_letterKeys)
        key->setText(shifted ? key->text().toUpper() : key->text().toLower());
}

} // namespace zvr::app
