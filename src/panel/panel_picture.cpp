/*
 * Turns bitmap images into the panel's 1-bit screen picture and cuts it into 16-pixel words, each
 * sent as two bytes to a picture's memory positions. The file also finds the picture file to use
 * and decides how its path is stored in the project. fromImage or load builds a PanelPicture.
 * picturePositions pairs each word with its position, and pictureTransfer wraps those positions in
 * a bus sequence only after checkPictureTarget has accepted the screen and address. The path
 * helpers resolve a row's `Picture` value, fall back to the program's default picture, and store a
 * chosen file relative to the project when it lies inside it.
 */
#include "panel/panel_picture.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

namespace zvr::panel {

// Copies at most the screen's area; the bitset starts all white, so only black pixels need
// setting. m_sourceSize keeps the image's own size so pictureSizeNote can report the difference.
PanelPicture PanelPicture::fromImage(const QImage& image) {
    PanelPicture picture;
    picture.m_sourceSize = image.size();
    const int width = std::min(image.width(), kScreenWidth);
    const int height = std::min(image.height(), kScreenHeight);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Only the RGB bits are compared and alpha is ignored, so a fully transparent black
            // pixel also counts as black.
            if ((image.pixel(x, y) & 0xFFFFFF) == 0)
                picture.setBlack(x, y);
        }
    }
    return picture;
}

// The reader's errorString goes into the message, so the user sees why the file failed as well as
// which file it was.
Result<PanelPicture> PanelPicture::load(const QString& path) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return makeError(QStringLiteral("De tekening \"%1\" kan niet gelezen worden: %2")
                             .arg(QDir::toNativeSeparators(path), reader.errorString()));
    return fromImage(image);
}

// Pixels outside the screen read as white, which lets word() and callers index past the edges
// without checks.
bool PanelPicture::isBlack(int x, int y) const {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight)
        return false;
    // Pixels are stored row-major: pixel (x, y) is at index y * kScreenWidth + x.
    return m_black.test(static_cast<std::size_t>(y * kScreenWidth + x));
}

// Writes outside the screen are dropped silently, for the same reason that reads outside it return
// white.
void PanelPicture::setBlack(int x, int y, bool black) {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight)
        return;
    m_black.set(static_cast<std::size_t>(y * kScreenWidth + x), black);
}

bus::Telegram PanelPicture::word(int w) const {
    // Each word covers 16 consecutive pixels of one row. With 15 words per row (240 / 16), w = 17
    // is row 1 and covers pixels 32..47.
    const int y = w / kWordsPerRow;
    const int x0 = (w % kWordsPerRow) * 16;
    int p1 = 0;
    int p2 = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (isBlack(x0 + bit, y))
            p1 |= 0x80 >> bit;
        if (isBlack(x0 + 8 + bit, y))
            p2 |= 0x80 >> bit;
    }
    return bus::Telegram::raw(p1, p2);
}

Status checkPictureTarget(int address, int screen, const BankOneUser& atNextAddress) {
    // The screen number is validated first because memoryRegion is looked up for that screen and
    // its result is dereferenced.
    if (const Status s = checkPictureScreen(screen); !s)
        return s;
    const MemoryRegion* region = memoryRegion(RegionKind::Picture, screen);
    // Screens in bank 0 use only the panel's own address, so the checks on the next address do not
    // apply to them.
    if (region->bank == 0)
        return {};
    // The other bank is written at address + 1, so address 255 has no room for it.
    if (address + 1 > 255)
        return makeError(QStringLiteral("De schermen 9 tot 16 gaan naar het adres na dat van het "
                                        "touchscreen; adres %1 heeft er geen na zich.")
                             .arg(address));
    // Any member at address + 1 would have its slots overwritten by the picture, so such a
    // transfer is refused.
    if (!atNextAddress.name.isEmpty())
        return makeError(QStringLiteral("De schermen 9 tot 16 gaan naar adres %1, maar daar staat "
                                        "\"%2\": zijn gegevens zouden overschreven worden.")
                             .arg(address + 1)
                             .arg(atNextAddress.name));
    return {};
}

Result<bus::Sequence> pictureTransfer(int group, int address, int screen,
                                      const PanelPicture& picture,
                                      const BankOneUser& atNextAddress) {
    // Checking before building the sequence means a refused transfer produces no telegrams at all.
    if (const Status s = checkPictureTarget(address, screen, atNextAddress); !s)
        return s.error();
    return writePositions(group, address, picturePositions(screen, picture));
}

QList<PositionValue> picturePositions(int screen, const PanelPicture& picture) {
    QList<PositionValue> out;
    // An invalid screen gives an empty list. This is also what makes the dereference of
    // pictureWordPosition below rely on a screen that has already been checked.
    if (!checkPictureScreen(screen))
        return out;
    out.reserve(kPictureWords);
    for (int w = 0; w < kPictureWords; ++w)
        out.append({*pictureWordPosition(screen, w), picture.word(w)});
    return out;
}

QString defaultPicturePath(const QString& programDir) {
    return QDir(programDir).filePath(QStringLiteral("Picture/Schermen/Scherm1.bmp"));
}

QString pictureSizeNote(const QSize& size) {
    // Returns nothing when the sizes match. Both notes can apply at once: a 300 x 100 image is too
    // wide, so it gets the clipping note, and too low, so it also gets the white-fill note, joined
    // by "; ".
    if (size == QSize(kScreenWidth, kScreenHeight))
        return {};
    QStringList what;
    if (size.width() > kScreenWidth || size.height() > kScreenHeight)
        what << QStringLiteral("wat buiten het scherm valt, wordt niet verzonden");
    if (size.width() < kScreenWidth || size.height() < kScreenHeight)
        what << QStringLiteral("wat de tekening niet bedekt, wordt wit");
    return QStringLiteral("De tekening is %1 x %2 punten, het scherm %3 x %4: %5.")
        .arg(size.width())
        .arg(size.height())
        .arg(kScreenWidth)
        .arg(kScreenHeight)
        .arg(what.join(QStringLiteral("; ")));
}

QString picturePath(const QString& rowPicture, const QString& projectDir) {
    // Surrounding spaces are removed before use, so a value that is only spaces means no picture.
    const QString trimmed = rowPicture.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString stated =
        QDir::isAbsolutePath(trimmed) ? trimmed : QDir(projectDir).filePath(trimmed);
    // A missing file is returned unchanged when there is no project folder to search, since the
    // suffix search below needs one.
    if (QFileInfo(stated).isFile() || projectDir.isEmpty())
        return stated;
    // Both separators: a path written on Windows names its folders with backslashes.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]+"));
    // The stored path is searched under the project by ever-shorter tails.
    // "C:\Proj\Schermen\Hal.bmp" is tried as "C:/Proj/Schermen/Hal.bmp", then
    // "Proj/Schermen/Hal.bmp", "Schermen/Hal.bmp", and finally "Hal.bmp".
    const QStringList parts = trimmed.split(separators, Qt::SkipEmptyParts);
    for (qsizetype first = 0; first < parts.size(); ++first) {
        const QString candidate =
            QDir(projectDir).filePath(parts.mid(first).join(QLatin1Char('/')));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // When no tail matches, the path as written is still returned, so callers can show which file
    // was meant. pictureFileToSend checks that it exists.
    return stated;
}

Result<QString> storedPicturePath(const QString& chosen, const QString& projectDir) {
    const QString absolute = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    // Returns the file's path relative to the folder, or empty when the file lies outside it.
    // Outside means a result that is empty, absolute, or leading upward with "..".
    const auto inside = [](const QString& file, const QString& folder) -> QString {
        if (folder.isEmpty() || file.isEmpty())
            return {};
        const QString relative = QDir(folder).relativeFilePath(file);
        if (relative.isEmpty() || QDir::isAbsolutePath(relative) ||
            relative.startsWith(QLatin1String("../")) || relative == QLatin1String(".."))
            return {};
        return relative;
    };
    QString stored = inside(absolute, QDir::cleanPath(QFileInfo(projectDir).absoluteFilePath()));
    // The same folder reached through a link.
    if (stored.isEmpty())
        stored = inside(QFileInfo(chosen).canonicalFilePath(),
                        QFileInfo(projectDir).canonicalFilePath());
    if (stored.isEmpty())
        stored = absolute;
    // The length limit is applied to whichever form is stored, relative or absolute, so a long
    // absolute path can still fit once it is made relative.
    if (stored.size() > kPicturePathLength)
        return makeError(QStringLiteral("Het pad van de tekening is %1 tekens lang; er passen er "
                                        "%2 in het project: kies een tekening met een korter pad "
                                        "(bij voorkeur in de projectmap).")
                             .arg(stored.size())
                             .arg(kPicturePathLength));
    return stored;
}

Result<QString> pictureFileToSend(const QString& rowPicture, const QString& projectDir,
                                  const QString& programDir) {
    // The existence check is repeated here because picturePath returns the path as written even
    // when no file is found.
    if (const QString own = picturePath(rowPicture, projectDir);
        !own.isEmpty() && QFileInfo(own).isFile())
        return own;
    const QString fallback = defaultPicturePath(programDir);
    if (QFileInfo(fallback).isFile())
        return fallback;
    return makeError(QStringLiteral("Er is geen tekening voor dit scherm: er wordt niets "
                                    "verzonden."));
}

} // namespace zvr::panel
