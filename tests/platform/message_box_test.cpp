/*
 * Tests showMessageBox with a real modal QMessageBox. A zero-delay timer set before the box opens
 * fires once the box's own event loop runs, finds the box as the active modal widget and checks or
 * operates it. The tests cover the mapping from MessageButtons to standard buttons and from the
 * pressed button to a MessageAnswer. They also check that closing the box gives the harmless
 * answer, that a lone carriage return shows as a line break, and the title and icon.
 */
#include "platform/widget_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace zvr;

namespace {

// Shows the box and, once it is up, lets act() work on it.
MessageAnswer showAndAct(MessageButtons buttons, const QString& text,
                         const std::function<void(QMessageBox*)>& act) {
    // showMessageBox blocks until the box is closed, so the action has to be queued first and runs
    // from inside the box's event loop.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box shown";
            return;
        }
        act(box);
    });
    // The box has no parent; the last argument becomes its window title.
    return showMessageBox(nullptr, MessageKind::Warning, text, buttons, "Zelvaron");
}

} // namespace

TEST(MessageBox, ShowsTheButtonsOfTheSetAndReturnsThePressedOne) {
    struct Case {
        MessageButtons buttons;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton press;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {MessageButtons::Ok, QMessageBox::Ok, QMessageBox::Ok, MessageAnswer::Ok},
        {MessageButtons::Yes, QMessageBox::Yes, QMessageBox::Yes, MessageAnswer::Yes},
        {MessageButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
         MessageAnswer::No},
        {MessageButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
         MessageAnswer::Yes},
        {MessageButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Cancel, MessageAnswer::Cancel},
        {MessageButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
         MessageAnswer::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.buttons).toStdString() + " " + toString(c.answer).toStdString());
        const MessageAnswer answer = showAndAct(c.buttons, "Program ??", [&](QMessageBox* box) {
            EXPECT_EQ(box->standardButtons(), c.shown);
            // Clicking a button ends the box's event loop, so showMessageBox returns that button's
            // answer.
            box->button(c.press)->click();
        });
        EXPECT_EQ(answer, c.answer);
    }
}

TEST(MessageBox, ClosingTheBoxGivesTheHarmlessAnswerAndLineBreaksShow) {
    const MessageAnswer answer = showAndAct(
        MessageButtons::YesNo,
        "Er is reeds een verbinding aanwezig.\rWil je deze eerst verwijderen?",
        [](QMessageBox* box) {
            // The lone \r in the text is shown as \n.
            EXPECT_EQ(box->text(), QString("Er is reeds een verbinding aanwezig.\nWil je deze "
                                           "eerst verwijderen?"));
            EXPECT_EQ(box->windowTitle(), QString("Zelvaron"));
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            // Closing without pressing a button gives No for a YesNo box.
            box->close();
        });
    EXPECT_EQ(answer, MessageAnswer::No);
}
