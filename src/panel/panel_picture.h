#pragma once

#include "bus/telegram.h"
#include "common/result.h"
#include "panel/panel_memory.h"

#include <QImage>
#include <QSize>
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
    // The size of the image the picture was made from (the screen's for a picture drawn here).
    QSize sourceSize() const { return m_sourceSize; }

private:
    std::bitset<kScreenWidth * kScreenHeight> m_black;
    QSize m_sourceSize{kScreenWidth, kScreenHeight};
};

// What a picture of another size than the screen's (240 x 128) becomes, said before it is sent:
// what lies beyond the screen is not sent, what the picture does not cover is white. Empty for
// a picture of the screen's size.
QString pictureSizeNote(const QSize& size);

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
// The row's `Picture` as a path: a relative name is in the project folder, an absolute one is
// kept. A picture that is not where the row says (a project moved with its pictures, a path
// written on another computer) is looked for under the project folder by the end of its path,
// longest first ("Schermen/Hal.bmp", then "Hal.bmp"). Empty for none.
QString picturePath(const QString& rowPicture, const QString& projectDir);
// What a chosen picture file is stored as in `Picture`: its path relative to the project folder
// when it lies in it (so the project can be moved), else its absolute path. Refused when that
// is longer than the field (200 characters): a cut path names another file.
constexpr int kPicturePathLength = 200;
Result<QString> storedPicturePath(const QString& chosen, const QString& projectDir);
// The default picture of the program folder (whether it exists or not).
QString defaultPicturePath(const QString& programDir);

} // namespace zvr::panel
