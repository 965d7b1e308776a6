#pragma once

#include "pctouch/touch_config.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zvr {
class Platform;
}

namespace zvr::phone {

class PhoneTables;

// What the designer reaches through the program.
struct PhoneDesignerHooks {
    QWidget* config = nullptr;          // TIPhoneConfig (editCurrentButton through the panel)
    QWidget* indexer = nullptr;         // TiPhoneIndexer
    std::function<void()> editButton;   // opens the configurator on the current button
    std::function<Status()> exportData; // "Data exporteren"
    std::function<void(int lsb, int msb)> send; // a telegram through the sender
};

// The phone app designer: mode boxes and commands on the left, the navigation column, the
// button area. Pressing a navigation button shows its screen (or changes / removes it in
// those modes); pressing and releasing an action button sends its rows (or opens the
// configurator / removes the button). The bus link is never re-made here.
class TIPhoneApp : public QWidget, public pctouch::TouchPanel {
    Q_OBJECT
public:
    TIPhoneApp(PhoneTables& tables, Platform& platform, PhoneDesignerHooks hooks,
               QWidget* parent = nullptr);

    // Rebuilds the button area of the screen on display (the hint when there is none).
    void SetButtons() override;
    void leaveChangeMode() override;
    void CreateNewButton() override;
    void editingWindowClosed() override;

    void rebuildNavigation();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void newNavigation();
    void navigationPressed(const QString& screen);
    void buttonPressed(const QString& name, bool press);
    // Makes the screen on display the navigation's current row; false (and no screen on
    // display) when it is gone.
    bool backToShownScreen();

    PhoneTables& m_tables;
    Platform& m_platform;
    PhoneDesignerHooks m_hooks;
    QCheckBox* m_navChange = nullptr;
    QCheckBox* m_navRemove = nullptr;
    QCheckBox* m_butRemove = nullptr;
    QCheckBox* m_butChange = nullptr;
    QLineEdit* m_caption = nullptr;
    QWidget* m_nav = nullptr;
    QWidget* m_area = nullptr;
    QLabel* m_hint = nullptr;
    // The Screen of the buttons on display (empty: none). The navigation's current row is
    // brought back to it before a button is acted on, whatever moved it meanwhile.
    QString m_screen;
};

} // namespace zvr::phone
