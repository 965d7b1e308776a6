#pragma once

#include "members/ui/member_dialog_context.h"

#include <QWidget>

class QLineEdit;

namespace zvr::members {

// "Verwijder Member": deletes the current member and detaches every action aimed at it.
class TRemoveMember : public QWidget {
    Q_OBJECT
public:
    explicit TRemoveMember(MemberDialogContext context, QWidget* parent = nullptr);

    void prefill(const QString& memberId, const QString& version, int address, int group,
                 const QString& name);
    // "OK": asks, then removes; the rows left in the tables a removal does not touch are
    // named afterwards.
    void confirmRemoval();
    // "Help": the manual page on removing members.
    void showHelp();

protected:
    void showEvent(QShowEvent* event) override;

private:
    MemberDialogContext m_context;
    QLineEdit* m_memberId = nullptr;
    QLineEdit* m_version = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_group = nullptr;
    QLineEdit* m_name = nullptr;
    QWidget* m_ok = nullptr;
};

} // namespace zvr::members
