#pragma once

#include "modules/light_module.h"
#include "modules/ui/module_window.h"

#include <QList>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace zvr::modules {

// "CQW": the RGBW light controller (the versions of its catalogue row). No action grid: the
// selector "Selecteer" shows the eight moods, one of the four loops or the external control
// address, each page filled from the rows of its view; beside them the four channel sliders that
// send live, the colour panels, the read-back of the module's colour and the general fade time. The
// telegrams, slots and checks are in light_module.h.
class TCQW : public TModuleWindow {
    Q_OBJECT
    Q_PROPERTY(int AskRed READ askRed WRITE setAskRed)
    Q_PROPERTY(int AskGreen READ askGreen WRITE setAskGreen)
    Q_PROPERTY(int AskBlue READ askBlue WRITE setAskBlue)
    Q_PROPERTY(int AskWhite READ askWhite WRITE setAskWhite)
public:
    enum class Selection { Moods = 0, Loop1, Loop2, Loop3, Loop4, Relay };

    explicit TCQW(ModuleWindowContext& context, QWidget* parent = nullptr);
    ~TCQW() override;

    void select(Selection selection);
    Selection selection() const { return m_selection; }
    // The loop chosen (1..4), 0 on another page.
    int chosenLoop() const;

    // Algorithm 2: a mood's "Progr." and the loop's "Program"; every field is checked first.
    void progMood(int mood);
    void progLoop();
    void testMood(int mood);
    // Live colour: one channel directly, or the four as a fade.
    void sendChannel(Channel channel);
    void sendFade();
    void sendLoop(int code);
    // Algorithm 3: the module's colour read back into the sliders.
    void askValues();
    Q_INVOKABLE void ProcessAskVal();
    // "Alg Fadetijd" "Progr." and "Waardes voor Set" "Progr.".
    void progFadeTime();
    void progSetValues();
    // "Extern Stuuradres".
    void insertRelay();
    void eraseRelay();
    void progRelay();
    // "Kies een kleur ..." (the platform's colour dialog) and "Gebruik deze kleur".
    void chooseColour();
    void useChosenColour();

    Colour sliderColour() const;
    void setSliders(const Colour& colour, bool withWhite = true);

    int askRed() const { return m_asked[0]; }
    int askGreen() const { return m_asked[1]; }
    int askBlue() const { return m_asked[2]; }
    int askWhite() const { return m_asked[3]; }
    void setAskRed(int v) { m_asked[0] = v; }
    void setAskGreen(int v) { m_asked[1] = v; }
    void setAskBlue(int v) { m_asked[2] = v; }
    void setAskWhite(int v) { m_asked[3] = v; }

protected:
    void setUpOnce() override;
    void memberChanged(const ModuleMember& m) override;
    void afterMemberChosen(int column) override;
    QString viewOnShow() const override;

private:
    void buildSelector(QWidget* parent);
    QWidget* buildMoods();
    QWidget* buildLoops();
    QWidget* buildRelay();
    QWidget* buildColours();
    QWidget* buildSettings();
    void fillMoods();
    void fillLoop(int loop);
    void fillRelay();
    void showRelayMember(const QString& memberId);
    void applyFourthChannel();
    bool fourthChannel() const;
    // Every slot written has its row among the member's rows; false, told, and nothing is to be
    // stored or sent, when one has none.
    bool rowsKept(const QList<SlotValue>& written);
    // The rows of the slots written and posted; false (told) when the table refused one.
    bool storeRows(const QList<SlotValue>& written);
    void programWritten(const QList<SlotValue>& written);

    Selection m_selection = Selection::Moods;
    QList<QRadioButton*> m_radios;
    QWidget* m_moodsPage = nullptr;
    QWidget* m_loopsPage = nullptr;
    QWidget* m_relayPage = nullptr;
    QGroupBox* m_setValues = nullptr;
    // Per mood R, G, B, W; per loop step Fade, Tijd, Rood, Groen, Blauw, Wit.
    std::array<std::array<QLineEdit*, 4>, kMoodCount> m_moods{};
    std::array<std::array<QLineEdit*, 6>, kLoopSteps> m_steps{};
    std::array<QSlider*, kChannelCount> m_sliders{};
    std::array<QLabel*, kChannelCount> m_sliderLabels{};
    std::array<QPushButton*, kChannelCount> m_sliderSends{};
    QCheckBox* m_fade = nullptr;
    QPushButton* m_fadeSend = nullptr;
    QLabel* m_example = nullptr;
    QLineEdit* m_relAd = nullptr;
    QLineEdit* m_relGr = nullptr;
    QLineEdit* m_relName = nullptr;
    QString m_relMemberId;
    QList<QLineEdit*> m_setEdits; // ModInfo2..5
    QLineEdit* m_fadeTime = nullptr;
    QGroupBox* m_colourSelect = nullptr;
    QLabel* m_colourName = nullptr;
    QLabel* m_colourSample = nullptr;
    QLabel* m_colourValues = nullptr;
    std::array<int, 3> m_chosen{};
    Colour m_buffer; // Red, Green, Blue, White: every Copy and Paste
    std::array<int, kChannelCount> m_asked{kNotArrived, kNotArrived, kNotArrived, kNotArrived};
};

} // namespace zvr::modules
