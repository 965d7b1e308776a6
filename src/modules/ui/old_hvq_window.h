#pragma once

#include "modules/ui/module_window.h"

class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace zvr::modules {

// "Thermostaat Sensor": the older temperature sensor. "Verwarmen" and "Koelen" choose the
// heating or cooling rows ("Aan" and "Uit" legends), "Prog module" programs the rows shown
// with an off row as (255, 255), "Prog instellingen" writes the repeat interval and delta into
// slot 2, and "Test Streefwaarde" sends a set value.
class TOldHVQ : public TModuleWindow {
    Q_OBJECT
public:
    explicit TOldHVQ(ModuleWindowContext& context, QWidget* parent = nullptr);

    bool cooling() const;
    // A radio button: the view of the rows it names.
    void chooseRows(bool cooling);
    // "Prog instellingen": both values checked, then slot 2; nothing else is sent.
    void ProgSettings();
    // "Test Streefwaarde".
    void TestSetValue();

protected:
    void setUpOnce() override;
    void memberChanged(const ModuleMember& m) override;
    QString viewOnShow() const override;
    QString oldDataCaption() const override;

private:
    void buildLayout();

    QRadioButton* m_heating = nullptr;
    QRadioButton* m_cooling = nullptr;
    QLineEdit* m_frequency = nullptr;
    QLineEdit* m_delta = nullptr;
    QSpinBox* m_testValue = nullptr;
};

} // namespace zvr::modules
