#pragma once

#include "members/data_values.h"
#include "members/ui/chooser_context.h"

#include <QList>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSlider;

namespace zvr::members {

// The data chooser ("Timer"): the value boxes of audio, display, thermostat and RGBW
// targets, the timer box and the dimming percentage. It writes the first row of the pair
// the lookup filled (a "DATAW" row) into the hand-over and closes; closing it closes the
// function chooser too.
class TDataBox : public QWidget {
    Q_OBJECT
public:
    explicit TDataBox(ChooserContext context, QWidget* parent = nullptr);
    ~TDataBox() override;

    // The mode (2, 3, 5, 14), the module kind (`ModVer`) and the member the lookup picked
    // (for the percentage).
    int RetVal = 0;
    QString ModVer;
    int DimVal = 0;
    int OldDimVal = 0;
    void showMode(int mode, const QString& moduleKind,
                  const std::optional<PickedMember>& picked = std::nullopt);

    // The buttons, as they are pressed.
    void pressValue(const QString& boxName, int button);
    void useDefaultTimer(bool minutes);
    void timerOk();
    void percentageOk();
    void setSliderPosition(int position);
    TimerChoices timerChoices() const;

signals:
    void dataBoxClosed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QGroupBox* buildTimerBox();
    QGroupBox* buildPercentageBox();
    QButtonGroup* addPair(QGroupBox* box, const QString& first, const QString& firstName,
                          const QString& firstHint, const QString& second,
                          const QString& secondName, const QString& secondHint);
    bool report(const Status& status);
    QStringList comforts() const;

    ChooserContext m_context;
    std::optional<PickedMember> m_picked;
    QList<QGroupBox*> m_boxes;
    QList<QPushButton*> m_hvqButtons;
    QList<QButtonGroup*> m_pairs; // unit, priority, contact, reload
    QLineEdit* m_timeVal = nullptr;
    QSlider* m_slider = nullptr;
};

} // namespace zvr::members
