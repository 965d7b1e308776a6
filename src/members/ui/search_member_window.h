#pragma once

#include "members/member_search.h"
#include "members/ui/member_dialog_context.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace zvr::members {

// "Zoek Adres": counts, per module type, the action rows of the project that aim at a member,
// enables the radio buttons of the types with hits, lists the rows of the chosen type, and a
// click on a row opens the module window that holds it.
//
// A module window takes the jump to one of its rows (tab, switch filter) when it joins:
//
//     search->setModuleWindow(QStringLiteral("TKXW"), [kxw](const SearchJump& jump) {
//         kxw->RememberID = jump.memberId; ... kxw->show();
//     });
//
// Types without a window are counted and listed, and a click on their rows opens nothing.
class TSearchMember : public QWidget {
    Q_OBJECT
public:
    explicit TSearchMember(MemberDialogContext context, QWidget* parent = nullptr);

    // The member searched for (`edMemberID`): its group, address and name are shown.
    void setMemberId(const QString& memberId);
    QString memberId() const;
    // Shows a member and counts for it ("&Zoek Actieadres" of a module window): an open
    // window searches at once, a hidden one when it is shown.
    void searchFor(const QString& memberId);
    // Counts again ("Start"; every showing).
    void Search();
    // Shows the rows of one type ("BTQ", "KXW" ...).
    void chooseTable(const QString& key);
    // A click on a row of the shown list.
    bool openRow(const QString& key, int row);

    void setModuleWindow(const QString& window, std::function<void(const SearchJump&)> open);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Result {
        SearchTable table;
        QLabel* count = nullptr;
        QRadioButton* radio = nullptr;
        QTableView* grid = nullptr;
    };
    Result* result(const QString& key);

    MemberDialogContext m_context;
    QLineEdit* m_memberId = nullptr;
    QLineEdit* m_group = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_name = nullptr;
    QList<Result> m_results;
    QHash<QString, std::function<void(const SearchJump&)>> m_windows;
    bool m_placed = false;
};

} // namespace zvr::members
