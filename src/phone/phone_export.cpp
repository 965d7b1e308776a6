#include "phone/phone_export.h"

#include "data/datapacket/datapacket.h"
#include "phone/phone_tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace zvr::phone {

using namespace Qt::StringLiterals;
using data::Table;

namespace {

const QStringList kDefaultComforts = {u"Nacht"_s, u"Dag"_s, u"Afwezig"_s, u"Standby"_s};

// The file in folder whose name equals name without regard to case; the exact path when
// there is none.
QString fileInFolder(const QString& folder, const QString& name) {
    const QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return dir.filePath(name);
}

// The action file as the phone reads it: a row without a function (never filled, cleared,
// or left by a chooser that was cancelled) goes out empty, switched off and without the
// telegram bytes it may still hold, so the phone sends nothing for it. The row keeps its place
// (Name, Button, Screen, Register).
Result<QByteArray> exportedActions(const QByteArray& bytes, const QString& source) {
    auto read = datapacket::readBytes(bytes, source);
    if (!read)
        return read.error();
    datapacket::Packet packet = std::move(read).value();
    const int function = packet.fieldIndex(u"Function"_s);
    if (function < 0)
        return makeError(source + u": "_s +
                         datapacket::missingFieldMessage(u"cdsIPhoneAct"_s, u"Function"_s));
    const QStringList kept = {u"Name"_s, u"Button"_s, u"Screen"_s, u"Register"_s};
    const int onOff = packet.fieldIndex(u"On_Off"_s);
    for (QList<QVariant>& row : packet.rows) {
        if (row.value(function).toInt() != 0)
            continue;
        for (qsizetype i = 0; i < packet.fields.size() && i < row.size(); ++i) {
            if (!kept.contains(packet.fields[i].name, Qt::CaseInsensitive))
                row[i] = QVariant();
        }
        if (onOff >= 0 && onOff < row.size())
            row[onOff] = false;
    }
    return datapacket::toBytes(packet);
}

// Replaces target with a copy of source, whole or not at all; the action file as the phone
// reads it.
Status copyFile(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return makeError(source + u": "_s + in.errorString());
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return makeError(source + u": "_s + in.errorString());
    if (QFileInfo(target).fileName().compare(u"iPhoneAct.xml"_s, Qt::CaseInsensitive) == 0) {
        Result<QByteArray> actions = exportedActions(bytes, source);
        if (!actions)
            return actions.error();
        bytes = std::move(actions).value();
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return makeError(target + u": "_s + out.errorString());
    if (out.write(bytes) != bytes.size() || !out.commit())
        return makeError(target + u": "_s + out.errorString());
    return {};
}

Status failed(const Table& table, const QString& what) {
    return makeError(what + u": "_s + table.errorString());
}

// The settings row with the project name and the comfort names, stored.
Status storeSettings(Table& settings, const QString& projectName, const QStringList& comforts) {
    if (!settings.isOpen()) {
        if (const Status s = settings.open(); !s)
            return s;
    }
    if (!settings.first() && !settings.append())
        return failed(settings, u"cdsSettings"_s);
    bool set = settings.setValue(u"ProjectName"_s, projectName);
    for (int i = 0; i < 4; ++i) {
        const QString name = i < comforts.size() ? comforts[i] : kDefaultComforts[i];
        set = set && settings.setValue(u"Comfort%1"_s.arg(i + 1), name);
    }
    if (!set) {
        settings.cancel();
        return failed(settings, u"cdsSettings"_s);
    }
    return settings.post();
}

} // namespace

const QStringList& exportedFiles() {
    static const QStringList files = {u"iPhoneNav.xml"_s, u"iPhoneBut.xml"_s,
                                      u"iPhoneAct.xml"_s, u"iPhoneSettings.xml"_s,
                                      u"AGD.xml"_s,       u"Members.xml"_s};
    return files;
}

QString projectNameOf(const QString& projDir) {
    QString path = projDir;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.section(QLatin1Char('/'), -1);
}

int symbolFor(int function, int address) {
    if (function == 128 && address < 120)
        return 1;
    return address < 229 ? 0 : 1;
}

const QStringList& symbolNames() {
    static const QStringList names = {u"Geen afbeelding"_s, u"Lamp"_s, u"Stopcontact"_s, u"Poort"_s,
                                      u"Audio"_s};
    return names;
}

Result<ExportResult> exportPhoneData(PhoneTables& tables, const ExportRequest& request,
                                     const TableWriter& write) {
    // 1. The tables, the clock table first: its timers go out as they are in memory. A clock
    // table that is closed (its window has not read it) holds no rows: its file goes out as
    // it is, never written over with an empty table.
    QList<std::pair<Table*, QString>> written;
    if (request.clockTable && request.clockTable->isOpen())
        written.append({request.clockTable, u"AGD.xml"_s});
    written.append({{tables.cdsIPhoneNav(), u"iPhoneNav.xml"_s},
                    {tables.cdsIPhoneBut(), u"iPhoneBut.xml"_s},
                    {tables.cdsIPhoneAct(), u"iPhoneAct.xml"_s},
                    {tables.cdsIPhoneReact(), u"iPhoneReact.xml"_s}});
    for (const auto& [table, file] : written) {
        if (const Status s = write(*table, file); !s)
            return s.error();
    }

    // 2., 3. The settings row.
    Table& settings = *tables.cdsSettings();
    if (const Status s = storeSettings(settings, projectNameOf(request.projDir), request.comforts);
        !s)
        return s.error();
    if (const Status s = write(settings, u"iPhoneSettings.xml"_s); !s)
        return s.error();

    // 4. The target folder.
    ExportResult result;
    result.exportDir = request.exportDir.isEmpty()
                           ? QDir(request.projDir).filePath(QString(kExportFolder))
                           : request.exportDir;
    errno = 0;
    if (!QDir().mkpath(result.exportDir))
        return makeError(result.exportDir + u": "_s + qt_error_string(errno));

    // 5. The copies, in order; the first failure stops the export.
    for (const QString& file : exportedFiles()) {
        const Status s =
            copyFile(fileInFolder(request.projDir, file), QDir(result.exportDir).filePath(file));
        if (!s)
            return s.error();
        result.copied.append(file);
    }
    return result;
}

} // namespace zvr::phone
