#pragma once

#include "modules/ui/module_window.h"

#include <QList>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zvr::modules {

// "Dimmodule GLO2P": the dimmer (the versions of its catalogue row). Its action grid `dbgStuur`
// shows slots 8 to 10, the two mood action addresses and the control address; beside it the timers,
// the mood tests, "Record", the "Dimmer" button and the direct level "Stuur". The rules and the
// telegrams are in light_module.h.
class TGlo2P : public TModuleWindow {
    Q_OBJECT
public:
    explicit TGlo2P(ModuleWindowContext& context, QWidget* parent = nullptr);
    ~TGlo2P() override;

    // "Prog timers": the three timer edits checked, posted, then slots 2 and 3 programmed.
    void progTimers();
    // "Gebruik standaardwaardes voor timerinstellingen": 20, 7 and 5, posted.
    void useDefaultTimers();
    // "Test Sfeer n" (1..8) and "Record".
    void testMood(int mood);
    void record();
    // "Dimmer" pressed and released.
    void dimmerPressed();
    void dimmerReleased();
    // "Stuur": the level edit checked (0..100), then sent.
    void sendLevel();

protected:
    QString oldDataCaption() const override;
    bool memberChoiceFollows() const override { return false; }

private:
    void buildPages();
    QGroupBox* buildTimers();
    QGroupBox* buildMoods();
    QGroupBox* buildDirect();
    void buildMenus();

    QList<QLineEdit*> m_timerEdits; // ModInfo1..3
    QLineEdit* m_level = nullptr;
    QSpinBox* m_levelUpDown = nullptr;
};

} // namespace zvr::modules
