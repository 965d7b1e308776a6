#pragma once

#include "members/member_creation.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zvr {
class Platform;
namespace project {
class ProjectData;
class ProjectStore;
} // namespace project
} // namespace zvr

namespace zvr::members {

// The creation window ("Nieuwe Member"), shown modally: the installer chooses a module type
// and its version, enters a name, a group and an address, and creates the member with its
// default rows and companions through the creation core. The type lists come from
// Versions.ini when the window is made.
class TCreateMember : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 450;
    static constexpr int kPairWidth = 760;

    TCreateMember(QString appDir, Platform& platform, project::ProjectData& data,
                  project::ProjectStore& store, QWidget* parent = nullptr);

    // Choosing an entry of cbNewMember / cbNewDeprecatedMember.
    void chooseEntry(const QString& entry, bool deprecated);
    // "Aanmaken": true when the member was created.
    bool createMember();
    // The second create button: creates and closes when it succeeds.
    void createAndClose();
    // "Zoek vrij adres?".
    void findFreeAddress();
    // "Adress +".
    void addressPlus();
    // "Maak teksten".
    void makeTexts();
    // "Search Picture", "Remove Picture".
    void searchPicture();
    void removePicture();

    // The request the fields make (for the creation core).
    NewMemberRequest request() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QLineEdit* makeEdit(const char* name, const QString& hint = {});
    QWidget* numberWithButtons(QLineEdit* edit, const char* name, int max);
    void showPicture();
    void warn(const QString& message);

    QString m_appDir;
    Platform& m_platform;
    project::ProjectData& m_data;
    project::ProjectStore& m_store;
    QString m_entry;
    bool m_deprecated = false;
    std::optional<MemberTypeInfo> m_type;
    QString m_rememberedIndex;

    QComboBox* m_newMember = nullptr;
    QComboBox* m_newDeprecated = nullptr;
    QComboBox* m_version = nullptr;
    QLabel* m_willCreate = nullptr;
    QLabel* m_created = nullptr; // what the last "Aanmaken" made
    QLineEdit* m_name = nullptr;
    QLineEdit* m_group = nullptr;
    QLineEdit* m_address = nullptr;
    QPushButton* m_extraInfo = nullptr;
    QLineEdit* m_additionalInfo = nullptr;
    QLineEdit* m_powerInfo = nullptr;
    QLineEdit* m_picture = nullptr;
    QLabel* m_preview = nullptr;
    QLineEdit* m_memberType = nullptr;
    QLineEdit* m_memberTypeText = nullptr;
    QGroupBox* m_pins = nullptr;
    QList<QRadioButton*> m_pinButtons;
    QGroupBox* m_second = nullptr;
    QLineEdit* m_secondName = nullptr;
    QLineEdit* m_secondGroup = nullptr;
    QLineEdit* m_secondAddress = nullptr;
    QComboBox* m_secondVersion = nullptr;
    QRadioButton* m_upFirst = nullptr;
};

} // namespace zvr::members
