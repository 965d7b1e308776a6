#pragma once

#include "modules/ui/module_window.h"
#include "panel/panel_buttons.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <optional>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zvr::panel {

// The screen picture of "Touchscreen Knoppen" with its ten by six switches: the switch under
// the mouse, and the switch clicked.
class KnopPicture : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScale = 2;
    explicit KnopPicture(QWidget* parent = nullptr);
    void setPicture(const QImage& image);
    // The switch drawn as current (0: none).
    void setCurrentSwitch(int switchNr);
    // What the mouse does, in picture coordinates (for tests as for the mouse).
    void moveTo(int x, int y);
    void clickAt(int x, int y);
    QSize sizeHint() const override;

Q_SIGNALS:
    void switchHovered(int switchNr);
    void switchClicked(int switchNr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    int m_current = 0;
};

// "Touchscreen Knoppen" ("3.9 Touchscreen Knoppen"): the touch switches of a graphic panel's
// screens. A screen is chosen with "1" to "16", a switch by clicking it on the picture; its
// five registers are filled with the row kinds of the editing box, copied and pasted, laid out
// as the standard clock or display keys, and programmed into the panel's pages ("Schakelaar",
// "Schakelaar 1-30", "Schakelaar 31-60").
class TGPNKnop : public modules::TModuleWindow {
    Q_OBJECT
public:
    explicit TGPNKnop(modules::ModuleWindowContext& context, QWidget* parent = nullptr);

    // `kiesscherm`: the screen chosen (1..16).
    int kiesscherm() const { return m_screen; }
    // `dispsch`: the display the display keys are for (4..11: display 1..8), set by the display
    // window before it places them.
    int dispsch() const { return m_dispsch; }
    void setDispsch(int dispsch) { m_dispsch = dispsch; }
    KnopPicture* picture() const { return m_picture; }

    // The operations of the buttons and menu items.
    void KiesScherm(int screen);
    void KiesSchakelaar(int switchNr);
    void Schakelaar();
    void SchakelaarRange(int first, int last);
    void Sneltoets(int flank);
    void Navigatie();
    void SelectieInDatabase();
    void ModuleKnop();
    void KnopMetTerugmelding();
    void WisRegister();
    void WisSchakelaar();
    void StandaardKlokKnoppen();
    void StandaardDisplayKnoppen(DisplayLocation location);
    void KopieerRegister();
    void KopieerSchakelaar();
    void PlakRegister();
    void PlakSchakelaar();
    void ZendTest(int function);
    void AlleLijnenTonen();
    void setExpertMode(bool on);

protected:
    void memberChanged(const modules::ModuleMember& m) override;
    void showJumpTarget(std::optional<int> page, std::optional<int> switchNr) override;
    bool offerDefaultRows() override;
    QString oldDataCaption() const override;
    Status prepareInsert() override;
    modules::ChooserMode insertChooserMode() const override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    QGroupBox* buildScreenBox();
    QGroupBox* buildEditBox();
    QGroupBox* buildProgramBox();
    QGroupBox* buildTestRegisterBox();
    QGroupBox* buildActivationBox();
    void buildMenus();
    void showPicture();
    void currentRowChanged();
    // The current row's screen, switch and register (none without a row).
    struct Place {
        int screen = 0;
        int switchNr = 0;
        int reg = 0;
        data::RowId row = 0;
    };
    std::optional<Place> place() const;
    void gotoSwitch(int screen, int switchNr, int reg = 1);
    bool confirm(const QString& question);
    void warnIfFailed(const Status& status);

    int m_screen = 1;
    int m_dispsch = 4;
    QList<RegisterClip> m_switchClip;
    std::optional<RegisterClip> m_registerClip;

    KnopPicture* m_picture = nullptr;
    QButtonGroup* m_screens = nullptr;
    QLineEdit* m_knopbox = nullptr;
    QGroupBox* m_editBox = nullptr;
    QGroupBox* m_screenChoice = nullptr;
    QListWidget* m_graphicList = nullptr;
    QListWidget* m_textList = nullptr;
    QGroupBox* m_typeBox = nullptr;
    QRadioButton* m_moduleKey = nullptr;
    QRadioButton* m_screenKey = nullptr;
    QRadioButton* m_codeKey = nullptr;
    QListWidget* m_keyList = nullptr;
    QGroupBox* m_programBox = nullptr;
    QPushButton* m_program3160 = nullptr;
    QList<QAction*> m_displayItems;
    QAction* m_expert = nullptr;
};

} // namespace zvr::panel
