#pragma once

#include "modules/audio_module.h"
#include "modules/ui/module_window.h"

#include <QList>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zvr::modules {

// "AVQ": the music display. "Selecteer een kanaal" chooses a channel, "Uit" or a volume
// button; a channel's two display lines are programmed by "Prog kanaal" and kept in its rows,
// its two extra addresses are the action grid (shown by "Extra adressen invoegen..."). Besides:
// the amplifier the display controls ("Link met de versterker", slot 2), the general settings
// (slot 3), the scroll order (slots 8 to 11) and the display's test codes. The rules are in
// audio_module.h.
class TAVQ : public TModuleWindow {
    Q_OBJECT
    Q_PROPERTY(QString VerstMemberID READ verstMemberId)
public:
    explicit TAVQ(ModuleWindowContext& context, QWidget* parent = nullptr);

    // Chooses a channel, "Uit" or a volume button (the radio, then Algorithm 2 or the volume
    // view).
    void choose(MusicChoice choice);
    MusicChoice choice() const { return m_choice; }
    // The slot before the chosen block (15, 27, ... 111); 0 for the volume buttons.
    int loc() const { return m_loc; }
    // "Prog kanaal" of the text group: the two lines programmed and kept in their rows.
    void progTexts();
    // The second "Prog kanaal": both extra rows of the choice programmed.
    void progExtraRows();
    // "Link met de versterker".
    void insertAmplifier();
    void progAmplifier();
    void eraseAmplifier();
    // "Prog instellingen" of "Module Algemene Instellingen" and of "Scrolvolgorde".
    void progSettings();
    void progScrollOrder();
    // Algorithm 6 on the text of "Aantal kanalen scrollen".
    void scrollCountChanged(const QString& text);
    const QString& verstMemberId() const { return m_verstMemberId; }

protected:
    void showEvent(QShowEvent* event) override;
    void memberChanged(const ModuleMember& m) override;
    QString oldDataCaption() const override { return {}; }

private:
    QWidget* buildChoices(QWidget* parent);
    QWidget* buildTexts(QWidget* parent);
    QWidget* buildAmplifier(QWidget* parent);
    QWidget* buildGeneral(QWidget* parent);
    QWidget* buildScrollOrder(QWidget* parent);
    QWidget* buildDisplayTests(QWidget* parent);
    // Algorithm 2's refresh: the view off, the amplifier link and the lines from the rows.
    void refresh();
    void showAmplifier(const QString& memberId);
    void applyBacklight();

    MusicChoice m_choice = MusicChoice::K1;
    int m_loc = 15;
    QList<QRadioButton*> m_radios;
    QGroupBox* m_texts = nullptr;
    QLineEdit* m_line1 = nullptr;
    QLineEdit* m_line2 = nullptr;
    QLineEdit* m_verstGr = nullptr;
    QLineEdit* m_verstAd = nullptr;
    QLineEdit* m_verstName = nullptr;
    QString m_verstMemberId;
    QLineEdit* m_scrollCount = nullptr;
    QLineEdit* m_backlight = nullptr;
    QList<QLineEdit*> m_chan; // edChan1 .. edChan8
    QPushButton* m_extraAddresses = nullptr;
    QPushButton* m_scrollOrderLink = nullptr;
    QPushButton* m_testLink = nullptr;
    QGroupBox* m_scrollOrder = nullptr;
    QGroupBox* m_displayTests = nullptr;
};

// The audio gateways: the members of the type (main member and zones) and the zone commands
// sent to the one chosen; no action rows.
class TGatewayWindow : public TModuleWindow {
    Q_OBJECT
public:
    // A zone command by its code (refused when the member's window does not enable it).
    void sendZoneCommand(int code);
    // "Prog Omzettingstabel kanaalnummers" (GWR, GWM): every field checked, then the table
    // stored with the member and programmed (Algorithm 7).
    void progConversionTable();
    QPushButton* zoneButton(int code) const;

protected:
    TGatewayWindow(ModuleWindowContext& context, WindowId window, const QString& caption,
                   bool conversionTable, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void memberChanged(const ModuleMember& m) override;
    QString oldDataCaption() const override { return {}; }
    // The zone buttons enabled for the current member's version.
    void applyZoneButtons();

private:
    QGroupBox* buildConversionTable(QWidget* parent);

    WindowId m_gateway;
    QList<std::pair<int, QPushButton*>> m_zoneButtons;
    QList<QLineEdit*> m_channels; // "Kanaal 1" .. "Kanaal 4"
    QLineEdit* m_actionNr = nullptr;
};

// "Audac Multi-Zone Matrix": its member grid has no click of its own, the name search filters.
class TGWX : public TGatewayWindow {
    Q_OBJECT
public:
    explicit TGWX(ModuleWindowContext& context, QWidget* parent = nullptr);

protected:
    bool memberChoiceFollows() const override { return false; }
};

// "Configuratiescherm voor ArtSound communicatiemodule" (GWR and GWK24).
class TGWR : public TGatewayWindow {
    Q_OBJECT
public:
    explicit TGWR(ModuleWindowContext& context, QWidget* parent = nullptr);
};

// "Configuratiescherm voor Nuvo communicatiemodule".
class TGWM : public TGatewayWindow {
    Q_OBJECT
public:
    explicit TGWM(ModuleWindowContext& context, QWidget* parent = nullptr);
};

} // namespace zvr::modules
