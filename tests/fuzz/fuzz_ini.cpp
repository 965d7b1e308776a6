// The INI reader: any bytes as a settings file. Read, write a value into a key it has and into a
// new section, read again: every other value reads as before and the written ones as written.
// A value that cannot be written is refused and leaves the file as it was.
// Input: the file's bytes, and after a NUL byte (when there is one) the value written.
#include "fuzz_support.h"

#include "common/ini_file.h"

#include <QFile>
#include <QMap>

using zvr::IniFile;

namespace {

// Names match without regard to case.
QString idOf(const QString& section, const QString& key) {
    return section.toCaseFolded() + QLatin1Char('\n') + key.toCaseFolded();
}

// Every value as a reader finds it: the first section of each name, the first key of each name.
QMap<QString, QString> valuesOf(const IniFile& ini) {
    QMap<QString, QString> values;
    for (const QString& section : ini.sections()) {
        for (const QString& key : ini.keys(section)) {
            const QString id = idOf(section, key);
            if (!values.contains(id))
                values.insert(id, ini.readString(section, key));
        }
    }
    return values;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString shown(const QMap<QString, QString>& values) {
    QString out;
    for (auto it = values.begin(); it != values.end(); ++it)
        out += QStringLiteral("[%1] = '%2'\n").arg(it.key(), it.value());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zvr::fuzz::prepareQt();
    // The file, and after its last NUL byte (when it holds one) the value written.
    QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    QString value = QStringLiteral("Keuken \u00e9\u00e8n");
    if (const qsizetype nul = file.lastIndexOf('\0'); nul >= 0) {
        value = QString::fromUtf8(file.mid(nul + 1));
        file.truncate(nul);
    }

    const QString path = zvr::fuzz::tempDir() + QStringLiteral("/fuzz.ini");
    {
        QFile out(path);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       out.write(file) == file.size(),
                   path);
    }
    IniFile ini(path);
    QMap<QString, QString> expected = valuesOf(ini);

    const auto write = [&](const QString& section, const QString& key) {
        const QByteArray before = fileBytes(path);
        const zvr::Status written = ini.writeString(section, key, value);
        if (!written) {
            FUZZ_CHECK(fileBytes(path) == before, written.errorText());
            return;
        }
        expected.insert(idOf(section, key), value);
        const QMap<QString, QString> reread = valuesOf(IniFile(path));
        FUZZ_CHECK(reread == expected,
                   QStringLiteral("wrote [%1] %2 = '%3'\nexpected:\n%4read back:\n%5")
                       .arg(section, key, value, shown(expected), shown(reread)));
    };
    // A key the file has, as a settings window changes it.
    for (const QString& section : ini.sections()) {
        const QStringList keys = ini.keys(section);
        if (!keys.isEmpty()) {
            write(section, keys.first());
            break;
        }
    }
    // A key in a section of its own, as a first save adds it.
    write(QStringLiteral("Fuzz"), QStringLiteral("Waarde"));
    return 0;
}
