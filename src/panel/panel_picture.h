#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "panel/panel_memory.h"

#include <QImage>
#include <QString>

#include <bitset>

namespace zvr::panel {

// A screen picture as the panel shows it: 240 x 128 pixels, black or white. A pixel of an
// image is black when its colour is black (RGB 0, 0, 0); whatever lies outside the image is
// white.
class PanelPicture {
public:
    PanelPicture() = default;
    static PanelPicture fromImage(const QImage& image);
    // The picture in a bitmap file; an error naming the file when it cannot be read.
    static Result<PanelPicture> load(const QString& path);

    bool isBlack(int x, int y) const;
    void setBlack(int x, int y, bool black = true);
    // Word w (0..1919): (P1, P2), bit 7 of P1 the leftmost of its 16 pixels, 1 for black.
    bus::Telegram word(int w) const;

private:
    std::bitset<kScreenWidth * kScreenHeight> m_black;
};

// "Programmeer scherm": the 1920 words of the picture into picture s (1..16) of the panel at
// A/G, each as (A + bank, 0xF0 + G), (P1, P2), ((w mod 128) + L, (w div 128) + H): 5760
// telegrams. Refused for a screen outside 1..16, and for screens 9..16 when A + 1 is no
// address (A = 255) or another member has it (its slots would be overwritten).
struct BankOneUser {
    QString name; // a member at A + 1 in the panel's group; empty: none
};
Result<bus::Sequence> pictureTransfer(int group, int address, int screen,
                                      const PanelPicture& picture,
                                      const BankOneUser& atNextAddress = {});
// The 1920 positions of picture s (1..16) and their words; empty outside 1..16.
QList<PositionValue> picturePositions(int screen, const PanelPicture& picture);
// The check of pictureTransfer alone (for a window that asks before it sends).
Status checkPictureTarget(int address, int screen, const BankOneUser& atNextAddress);

// The file a screen's transfer sends: the row's `Picture` (relative: in the project folder)
// when that file exists, else the default "Picture/Schermen/Scherm1.bmp" of the program folder
// when it exists (as shown); else an error: nothing is sent.
Result<QString> pictureFileToSend(const QString& rowPicture, const QString& projectDir,
                                  const QString& programDir);
// The row's `Picture` as a path (relative names are in the project folder); empty for none.
QString picturePath(const QString& rowPicture, const QString& projectDir);
// The default picture of the program folder (whether it exists or not).
QString defaultPicturePath(const QString& programDir);

} // namespace zvr::panel
