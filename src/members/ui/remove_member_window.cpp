/*
 * Builds the "Verwijder Member" window: read-only fields that prefill fills, an OK button that
 * takes focus on show, and a Help button. confirmRemoval asks first and refuses members whose
 * version isPartOfModule. Otherwise it calls removeMember on the project tables and files with the
 * MemberID text. On success it restarts the module windows, closes, and then reports any
 * references the removal left.
 */
#include "members/ui/remove_member_window.h"

#include "data/ui/keyboard.h"
#include "members/member_change.h"
#include "members/member_removal.h"
#include "platform/platform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zvr::members {

namespace {
const QString kRemoveQuestion = QStringLiteral("Bent u zeker om te wissen?");
}

TRemoveMember::TRemoveMember(MemberDialogContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)) {
    setObjectName(QStringLiteral("TRemoveMember"));
    data::escapeCloses(this);
    setWindowTitle(QStringLiteral("Verwijder Member"));
    auto* form = new QFormLayout;
    // Pairs each edit member with its object name and label, so one loop creates, names and lays
    // out all five.
    const struct {
        QLineEdit** edit;
        const char* name;
        QString label;
    } fields[] = {{&m_memberId, "edMemberID", QStringLiteral("MemberID")},
                  {&m_version, "edVersion", QStringLiteral("Versie")},
                  {&m_address, "edAddress", QStringLiteral("Adres")},
                  {&m_group, "edGroup", QStringLiteral("Groep")},
                  {&m_name, "edName", QStringLiteral("Omschrijving")}};
    for (const auto& f : fields) {
        *f.edit = new QLineEdit(this);
        (*f.edit)->setObjectName(QString::fromLatin1(f.name));
        (*f.edit)->setReadOnly(true);
        form->addRow(f.label, *f.edit);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TRemoveMember::confirmRemoval);
    m_ok = ok;
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    connect(help, &QPushButton::clicked, this, &TRemoveMember::showHelp);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TRemoveMember::prefill(const QString& memberId, const QString& version, int address, int group,
                            const QString& name) {
    m_memberId->setText(memberId);
    m_version->setText(version);
    m_address->setText(QString::number(address));
    m_group->setText(QString::number(group));
    m_name->setText(name);
}

void TRemoveMember::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus goes to OK, so Enter or Space answers it straight away.
    m_ok->setFocus();
}

void TRemoveMember::confirmRemoval() {
    Platform& platform = m_context.platform;
    // Any answer but Yes closes the window without a change.
    if (platform.showMessage(MessageKind::Warning, kRemoveQuestion, MessageButtons::YesNo) !=
        MessageAnswer::Yes) {
        close();
        return;
    }
    // Members that are part of a module are never removed here: a warning is shown and the window
    // closes.
    if (isPartOfModule(m_version->text())) {
        platform.showMessage(MessageKind::Warning, kModulePartRemoveWarning, MessageButtons::Yes);
        close();
        return;
    }
    const auto removed = removeMember(m_context.tables, *m_context.files, m_memberId->text());
    // On failure the error is shown and the window stays open.
    if (!removed) {
        platform.showMessage(MessageKind::Error, removed.errorText(), MessageButtons::Ok);
        return;
    }
    // Module windows restart before the window closes. The note on remaining references comes
    // after the close, and only when there is one.
    if (m_context.restartModuleWindows)
        m_context.restartModuleWindows();
    close();
    if (const QString note = remainingReferencesText(removed->remaining); !note.isEmpty())
        platform.showMessage(MessageKind::Information, note, MessageButtons::Ok);
}

void TRemoveMember::showHelp() {
    // Without manualDir the page path is relative and has no folder.
    const QString dir = m_context.manualDir ? m_context.manualDir() : QString();
    const QString page = dir + QStringLiteral("hoofdstuk3/3.1.3_wissen_adressen.htm");
    if (const Status s = m_context.platform.openDocument(page); !s)
        m_context.platform.showMessage(MessageKind::Warning, s.errorText(), MessageButtons::Ok);
}

} // namespace zvr::members
