#pragma once

#include "modules/old_display_module.h"
#include "modules/ui/module_window.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabBar;

namespace zvr::modules {

// The older displays' common part: the page read from the member's rows when the window is
// shown (after the remembered member is located), on a member click and where the window says;
// the link with another member (group, address, name) picked in the target lookup; the grid of
// raw rows under "Extra" -> "DataBase"; and the old-data item. The page is written back only by
// "Bewaren".
class TOldDisplayBase : public TModuleWindow {
    Q_OBJECT
public:
    // The link as shown: the member's MemberID (empty: none).
    QString linkedMemberId() const;
    // The lookup's pick (or a page read): group, address and name of the member; "0", "0", "-"
    // when empty, and a note when the member is no longer in the project.
    void showLink(const QString& memberId);
    // "Sensor invoegen..." / "Versterker invoegen...": the link row switched on, then the lookup.
    void insertLink();
    // "DataBase": the raw rows shown or hidden (the window 650 or 350 high).
    void showDataBase(bool shown);
    // Reads the page of the current member from its rows.
    virtual void readPage() = 0;

protected:
    TOldDisplayBase(ModuleWindowContext& context, WindowId window, int lookupMode,
                    const QString& linkButton, QWidget* parent);
    // The link box, for the window's layout.
    QGroupBox* linkBox() const { return m_linkBox; }
    // The window's height for what it shows: 650 with the raw rows, 350 without, or more where
    // its content needs it, within the screen.
    void fitHeight();
    // The row of the link of the page shown.
    virtual int linkRow() const = 0;
    // The member's rows (the view is off: all of them).
    QList<ActionRow> memberRows() const;
    // Stores the rows, then programs those within `programmed`; a refusal is shown and nothing
    // is sent.
    void storeAndProgram(const QList<RowWrite>& writes, const SlotRange& programmed);

    TableOnShow tableOnShow() const override { return TableOnShow::OpenOnly; }
    void memberChanged(const ModuleMember& m) override;
    QString oldDataCaption() const override;

private:
    int m_lookupMode = 0;
    QGroupBox* m_linkBox = nullptr;
    QLabel* m_linkGroup = nullptr;
    QLabel* m_linkAddress = nullptr;
    QLabel* m_linkName = nullptr;
    QLabel* m_linkMissing = nullptr;
    QLineEdit* m_linkId = nullptr;
    QAction* m_dataBase = nullptr;
};

// "Thermostaat Display": the older thermostat display. A tab per regime shows its
// description, set value, heating or cooling and sensor link; "Bewaren" stores and programs the
// regime's ten rows. The deviation box stores and programs row 3; "Testknoppen" shows the test
// box.
class TOldDisplay : public TOldDisplayBase {
    Q_OBJECT
public:
    explicit TOldDisplay(ModuleWindowContext& context, QWidget* parent = nullptr);

    int regime() const { return m_regime; }
    // A tab: the regime's page.
    void chooseRegime(int regime);
    void readPage() override;
    // "Bewaren" beside the regime box.
    void SaveRegime();
    // "Bewaren" of the deviation.
    void SaveDeviation();
    // The deviation item as stored, selected; an item the list lacks is shown after it.
    void showDeviation(const QString& item);
    void sendTest(int code);
    void TestSetValue();
    void showTests(bool shown);

protected:
    int linkRow() const override { return regimeLinkRow(m_regime); }
    QString oldDataType() const override { return QStringLiteral("OldDisplay"); }

private:
    void buildLayout();

    int m_regime = 1;
    QTabBar* m_tabs = nullptr;
    QGroupBox* m_regimeBox = nullptr;
    QLineEdit* m_description = nullptr;
    QSpinBox* m_setValue = nullptr;
    QCheckBox* m_heating = nullptr;
    QCheckBox* m_cooling = nullptr;
    QComboBox* m_deviation = nullptr;
    QGroupBox* m_tests = nullptr;
    QSpinBox* m_testValue = nullptr;
    QAction* m_testItem = nullptr;
};

// "Muziek Display": the older music display. The amplifier link and seven texts; "Bewaren"
// stores them and programs rows 2 to 38.
class TOldDisplayM : public TOldDisplayBase {
    Q_OBJECT
public:
    explicit TOldDisplayM(ModuleWindowContext& context, QWidget* parent = nullptr);

    void readPage() override;
    void Save();
    QLineEdit* textEdit(int text) const { return m_texts.value(text); }

protected:
    int linkRow() const override { return kOldAmplifierRow; }
    QString oldDataType() const override { return QStringLiteral("OldDisplayM"); }

private:
    QList<QLineEdit*> m_texts;
};

} // namespace zvr::modules
