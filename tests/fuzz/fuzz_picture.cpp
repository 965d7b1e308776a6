// The graphic panel's pictures: any bytes as a screen's picture file, read as "Programmeer
// scherm" reads it. A file that cannot be read is refused naming the file; a picture that is
// read goes out as 1920 words whose bits are its pixels (bit 7 of the first byte the leftmost,
// 1 black), the same picture written as a bitmap file reads back the same, and its transfer is
// three telegrams a word on the screen's own positions.
// Input: a byte choosing the file's name (the suffix the reader sees) and the screen, then the
// file's bytes.
#include "fuzz_support.h"

#include "panel/panel_picture.h"

#include <QFile>
#include <QImage>
#include <QSet>

using namespace zvr;
using namespace zvr::panel;

namespace {

const char* const kNames[] = {"Scherm1.bmp",  "scherm.BMP",   "tekening.png",
                              "tekening.pbm", "tekening.xpm", "tekening"};

bool samePicture(const PanelPicture& a, const PanelPicture& b) {
    for (int w = 0; w < kPictureWords; ++w) {
        if (!(a.word(w) == b.word(w)))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepareQt();
    fuzz::FuzzInput input(data, size);
    const int choice = input.byte();
    const QString name = QString::fromLatin1(kNames[(choice & 0x0F) % std::size(kNames)]);
    const int screen = (choice >> 4) + 1; // 1..16
    const QString path = fuzz::tempDir() + QLatin1Char('/') + name;
    {
        QFile file(path);
        const QByteArray bytes = input.rest();
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       file.write(bytes) == bytes.size(),
                   path);
    }

    const Result<PanelPicture> loaded = PanelPicture::load(path);
    QFile::remove(path);
    if (!loaded) {
        FUZZ_CHECK(loaded.errorText().contains(name), loaded.errorText());
        return 0;
    }
    const PanelPicture& picture = *loaded;

    // The words are the pixels, row after row, sixteen to a word.
    for (int w = 0; w < kPictureWords; ++w) {
        const bus::Telegram word = picture.word(w);
        const int y = w / kWordsPerRow;
        const int x0 = (w % kWordsPerRow) * 16;
        for (int bit = 0; bit < 16; ++bit) {
            const int byte = bit < 8 ? word.byte0 : word.byte1;
            const bool black = (byte & (0x80 >> (bit % 8))) != 0;
            FUZZ_CHECK(black == picture.isBlack(x0 + bit, y),
                       QStringLiteral("word %1, pixel %2, %3").arg(w).arg(x0 + bit).arg(y));
        }
    }

    // Drawn again and written as a bitmap file, the picture reads back as it was.
    QImage drawn(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x)
            drawn.setPixel(x, y, picture.isBlack(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    const QString again = fuzz::tempDir() + QStringLiteral("/again.bmp");
    FUZZ_CHECK(drawn.save(again, "BMP"), again);
    const Result<PanelPicture> reread = PanelPicture::load(again);
    FUZZ_CHECK(reread.ok(), reread.errorText());
    FUZZ_CHECK(samePicture(picture, *reread), QStringLiteral("the picture read back differs"));

    // The transfer: three telegrams a word, each word on a position of its own.
    const QList<PositionValue> positions = picturePositions(screen, picture);
    FUZZ_CHECK(positions.size() == kPictureWords,
               QStringLiteral("%1 positions for screen %2").arg(positions.size()).arg(screen));
    const MemoryRegion* region = memoryRegion(RegionKind::Picture, screen);
    FUZZ_CHECK(region, QStringLiteral("no region for screen %1").arg(screen));
    QSet<int> seen;
    for (int w = 0; w < positions.size(); ++w) {
        const PanelPosition& at = positions[w].at;
        FUZZ_CHECK(positions[w].value == picture.word(w), QStringLiteral("word %1").arg(w));
        FUZZ_CHECK(region->contains(at),
                   QStringLiteral("word %1 of screen %2 outside its pages").arg(w).arg(screen));
        seen.insert(pageKey(at.bank, at.page, at.position));
    }
    FUZZ_CHECK(seen.size() == kPictureWords, QStringLiteral("screen %1 writes %2 positions twice")
                                                 .arg(screen)
                                                 .arg(kPictureWords - seen.size()));
    const auto sent = pictureTransfer(input.number(0, 15), 100, screen, picture);
    FUZZ_CHECK(sent.ok(), sent.errorText());
    FUZZ_CHECK(sent->size() == 3 * kPictureWords,
               QStringLiteral("%1 telegrams for screen %2").arg(sent->size()).arg(screen));
    return 0;
}
