/*
 * Builds the read-me dialog: a large title, a read-only notice filled from readMeLines(), a row of
 * text beside a picture button that is passed on as softwareHistoryRequested, a check box pre-set
 * from readMeSuppressed, and two closing buttons. The exit button marks m_exitRequested and
 * rejects, while the close button accepts. The caller runs the dialog and then reads
 * exitRequested(). The box's state is written only in the destructor, so it is saved whichever way
 * the dialog was closed, as long as the dialog is destroyed.
 */
#include "app/read_me.h"

#include "app/app_settings.h"
#include "app/ui_support.h"
#include "common/log.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace zvr::app {

TReadMe::TReadMe(QString zvrIniPath, QWidget* parent)
    : QDialog(parent), m_zvrIniPath(std::move(zvrIniPath)) {
    setObjectName(QStringLiteral("TReadMe"));
    setWindowTitle(QStringLiteral("Readme"));
    auto* layout = new QVBoxLayout(this);

    QLabel* title = makeLabel(this, QStringLiteral("lblTitle"), QStringLiteral("Tips & Trics"));
    QFont titleFont = title->font();
    // The title is six points larger than the label's own font. For example, a 9-point default
    // becomes 15.
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);

    auto* notice = new QPlainTextEdit(this);
    notice->setObjectName(QStringLiteral("memReadMe"));
    notice->setReadOnly(true);
    notice->setPlainText(readMeLines().join(QLatin1Char('\n')));
    // The notice never shrinks below 760 by 360 pixels, and the dialog's own minimum size follows
    // from that.
    notice->setMinimumSize(760, 360);
    layout->addWidget(notice);

    auto* history = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(makeLabel(this, QStringLiteral("lblHistory1"),
                               QStringLiteral("Aanpassingen en vernieuwingen in de software kan "
                                              "je steeds terugvinden in het hoofdscherm onder de "
                                              "knop:")));
    texts->addWidget(makeLabel(this, QStringLiteral("lblHistory2"),
                               QStringLiteral("Je kan de lijst nu openen door op deze knop te "
                                              "klikken.")));
    // Stretch factor 1 gives the text column all the spare width, so the picture keeps its own
    // size at the right.
    history->addLayout(texts, 1);
    QToolButton* picture =
        makePicture(this, QStringLiteral("imgSoftwareHistory"), QString(),
                    style()->standardIcon(QStyle::SP_FileDialogContentsView),
                    QStringLiteral("Overzicht van de vernieuwingen in de software"));
    // The dialog opens nothing itself. The click only re-emits the signal, so whoever creates the
    // dialog must connect it for the picture to do anything.
    connect(picture, &QToolButton::clicked, this, &TReadMe::softwareHistoryRequested);
    history->addWidget(picture);
    layout->addLayout(history);

    m_dontShowAgain = new QCheckBox(
        QStringLiteral("Deze informatie de volgende keer niet meer weergeven."), this);
    m_dontShowAgain->setObjectName(QStringLiteral("cbTrics"));
    setHint(m_dontShowAgain, QStringLiteral("Vink deze checkbox aan als je deze informatie de "
                                            "volgende keer niet meer wil ontvangen."));
    // The box starts ticked when the stored setting already suppresses the notice. The destructor
    // writes the same state back if nothing changed.
    m_dontShowAgain->setChecked(readMeSuppressed(m_zvrIniPath));
    layout->addWidget(m_dontShowAgain);

    auto* buttons = new QHBoxLayout;
    auto* exit = new QPushButton(QStringLiteral("Nu het programma afsluiten"), this);
    exit->setObjectName(QStringLiteral("btnExitProgram"));
    connect(exit, &QPushButton::clicked, this, [this] {
        // The flag is set before reject(), so it is already true when exec() returns. Rejected
        // alone would not tell this apart from Escape or the title bar's close button.
        m_exitRequested = true;
        reject();
    });
    auto* close = new QPushButton(QStringLiteral("Dit scherm afsluiten"), this);
    close->setObjectName(QStringLiteral("btnCloseReadMe"));
    // As the default button, this is what Enter presses, so Enter closes the dialog with Accepted.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(exit);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

TReadMe::~TReadMe() {
    // Writing here saves the tick on every way out. A failed write can only be logged, because a
    // destructor has no way to report it.
    if (const Status s = writeReadMeSeen(m_zvrIniPath, m_dontShowAgain->isChecked()); !s)
        qCWarning(lcApp).noquote() << "read-me state not saved:" << s.errorText();
}

} // namespace zvr::app
