#pragma once

#include "bus/telegram.h"
#include "common/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace zvr::project {

// What each module is known to hold: per member, the slots and their bytes as the last
// program or a read-out that matched left them, and when that was learnt. A slot that is not
// named is unknown. The knowledge belongs to the module at one place on the bus with one
// version: once the member's address, group or version differ, nothing of it holds.
//
// It lives in the project folder (kKnownImagesFile) and is written as a save of its own
// (save_set.h), so the earlier versions and the backups carry it like the tables.
inline const QString kKnownImagesFile = QStringLiteral("ModuleImages.json");

struct KnownImage {
    int group = 0;
    int address = 0;
    QString version;
    QDateTime learnt; // UTC
    QMap<int, bus::Telegram> held;

    // Whether the knowledge is about the module this member now stands for.
    bool isAbout(int memberGroup, int memberAddress, const QString& memberVersion) const {
        return group == memberGroup && address == memberAddress && version == memberVersion;
    }
};

class KnownImages {
public:
    // The file's images; an empty set when the project has none. A file that cannot be read
    // is an error: whoever only looks treats every member as unknown.
    static Result<KnownImages> load(const QString& projectDir);
    static Result<KnownImages> fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    // Null when nothing is known of the member.
    const KnownImage* find(const QString& memberId) const;
    // The slots now known to hold these bytes. Knowledge about the member at another place or
    // version is dropped first.
    void learn(const QString& memberId, int group, int address, const QString& version,
               const QMap<int, bus::Telegram>& held, const QDateTime& when);
    // These slots become unknown.
    void forgetSlots(const QString& memberId, const QList<int>& slotNumbers);
    // Nothing of the member is known any more.
    void forget(const QString& memberId);

    bool isEmpty() const { return m_images.isEmpty(); }
    qsizetype size() const { return m_images.size(); }
    friend bool operator==(const KnownImages&, const KnownImages&);

private:
    QHash<QString, KnownImage> m_images;
};

// Writes the images into the project folder as one save named `action` (an earlier version
// keeps what it replaces). Nothing is written when the bytes are already those.
Status saveKnownImages(const QString& projectDir, const KnownImages& images, const QString& action);

// Loads the images, lets `change` alter them and saves them when they changed: how every
// program, read-out and module command records what it learnt. A damaged file is started
// afresh (it could only claim what is no longer sure).
Status updateKnownImages(const QString& projectDir, const QString& action,
                         const std::function<void(KnownImages&)>& change);

} // namespace zvr::project
