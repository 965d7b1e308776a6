#pragma once

#include "modules/old_input_module.h"
#include "modules/ui/module_window.h"

#include <QList>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zvr::modules {

class EdgeList;

// "Drukknoppendatabase": the older push-button input modules ("kb_"), eight contacts of five
// registers. The contact buttons, "Per schakelaar", the pins and "Altijd alle lijnen laten zien"
// decide the view of cdsInOld by the push-button module's view rules; "Prog schakelaar"
// programs a contact by the rule of the module's version and refuses a version without one;
// "I" and "O" simulate closing and opening a contact.
class TInOld : public TModuleWindow {
    Q_OBJECT
    Q_PROPERTY(QString FilterExp READ filterExp)
public:
    explicit TInOld(ModuleWindowContext& context, QWidget* parent = nullptr);
    ~TInOld() override;

    const QString& filterExp() const { return m_filterExp; }

    // The row filter: all rows, the last contact chosen, or the contacts of Pins; "Check Pins"
    // and "Check Druktijd" where the member's fields ask for them.
    void SetFilter();
    // A contact button "1" .. "8".
    void selectSwitch(int contact);
    void setPerSwitch(bool ticked);
    void setShowAllLines(bool ticked);
    // "Prog schakelaar" and "Wis schakelaar" on the current row's contact.
    void progSwitch();
    void eraseSwitchRows();
    // "I" (closed) and "O" (opened) of a contact.
    void testInput(int contact, bool closed);
    EdgeList* edgeList() const { return m_edges; }

    static inline const QString kEraseQuestion =
        QStringLiteral("Are you sure to delete the action.");

protected:
    void setUpOnce() override;
    void memberChanged(const ModuleMember& m) override;
    void showJumpTarget(std::optional<int> page, std::optional<int> switchNr) override;
    QString viewOnShow() const override;
    Status prepareInsert() override;
    bool insertShowsAllFunctions() const override;
    bool confirmErase() override;
    Status eraseRow() override;
    QString oldDataCaption() const override;

private:
    void buildContacts();
    void buildTests();
    void buildMenus();
    void applyView(const QString& filter);
    void pinsChosen();

    QString m_filterExp = QStringLiteral("Switch=1");
    QString m_view = QStringLiteral("Switch=1"); // the view last set, set again on show
    QList<QPushButton*> m_switchButtons;         // "1" .. "8"
    QPushButton* m_all = nullptr;
    QCheckBox* m_perSwitch = nullptr;
    QComboBox* m_pins = nullptr;
    QLineEdit* m_pressTime = nullptr;
    QGroupBox* m_inputTests = nullptr;
    QAction* m_showAllLines = nullptr;
    EdgeList* m_edges = nullptr;
};

} // namespace zvr::modules
