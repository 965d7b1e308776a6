#pragma once

#include "modules/light_module.h"
#include "pctouch/screens/pctouch_sub_screen.h"

#include <QList>

class QCheckBox;
class QFrame;
class QGroupBox;
class QSlider;

namespace zvr::pctouch {

// `TPCTouchRGB`: the RGBW light controllers on the wall panel: four channel sliders sent live
// on release (or all four as a fade), the eight moods, the loops and switching off.
class TPCTouchRGB : public TouchSubScreen {
    Q_OBJECT
public:
    explicit TPCTouchRGB(const SubScreenContext& context, QWidget* parent = nullptr);

    void chooseController(const QString& memberId);
    // A slider let go: its channel sent live unless the fade switch is on.
    void sliderReleased(modules::Channel channel);
    void sendChannel(modules::Channel channel);
    void sendFade();
    void mood(int n);
    void recordMood();
    void loop(int code);
    void switchOff();
    // The example's colour, 0x00BBGGRR.
    unsigned int exampleColour() const;

protected:
    void columnBuilt(const QList<MemberButton>& buttons) override;
    void memberChosen(const QString& memberId) override { chooseController(memberId); }
    QString noMemberMessage() const override;

private:
    void buildLayout();
    void sliderMoved();
    bool hasWhite() const;
    modules::Colour colour() const;

    QList<QSlider*> m_sliders;
    QList<QLabel*> m_sliderLabels;
    QFrame* m_example = nullptr;
    QCheckBox* m_fade = nullptr;
    QPushButton* m_fadeButton = nullptr;
    QGroupBox* m_moods = nullptr;
    QGroupBox* m_loops = nullptr;
};

} // namespace zvr::pctouch
