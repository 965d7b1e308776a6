#pragma once

#include "members/ui/member_dialog_context.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zvr::members {

// "Wijzig Member": renames the current member and moves it to another group and address,
// telling the module its new place. Prefilled from the members table's current row.
class TChangeMember : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 759;

    explicit TChangeMember(MemberDialogContext context, QWidget* parent = nullptr);

    // The member at the members table's cursor: name, version (the current revision for the
    // types that have revisions), its place as old and new place.
    void prefill(const QString& memberId, const QString& name, const QString& version, int group,
                 int address);
    // "Standaardadressen...": the factory address buttons.
    void showFactoryAddresses();
    // A factory address button: old group 0, old address the button's.
    void useFactoryAddress(int button);
    // "Wijzigingen opslaan en afsluiten".
    void saveAndClose();
    void showHelp();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillVersions(const QString& version);

    MemberDialogContext m_context;
    QString m_memberId;
    QLineEdit* m_name = nullptr;
    QComboBox* m_version = nullptr;
    QLineEdit* m_v = nullptr;
    QLineEdit* m_oldGroup = nullptr;
    QLineEdit* m_oldAddress = nullptr;
    QLineEdit* m_newGroup = nullptr;
    QLineEdit* m_newAddress = nullptr;
    QGroupBox* m_zelvaron = nullptr;
    QGroupBox* m_old = nullptr;
};

} // namespace zvr::members
