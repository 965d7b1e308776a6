/*
 * Writes the virtual modules as the state file's JSON, built by hand as bytes. stateJson goes
 * module by module and adds fields that depend on the module's type from moduleTypeOf. jsonString
 * uses QJsonDocument only to quote and escape strings, and pagesJson groups a panel's paged memory
 * by bank and page. writeStateFile writes the result through QSaveFile, which replaces the target
 * only when commit succeeds.
 */
#include "state_file.h"

#include "clock_modules.h"
#include "module_types.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace zvr::sim {

namespace {

// A JSON string literal, quotes and escapes included.
QByteArray jsonString(const QString& text) {
    // Wrapping the text in a one-element array lets QJsonDocument do the quoting and escaping. For
    // example, a"b becomes ["a\"b"], and mid(1, size - 2) keeps "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2); // ["..."] without the brackets
}

// ,"pages":[{"bank":B,"page":P,"written":[[position,b0,b1],...]},...]: every position a
// sequence wrote, by bank and page.
QByteArray pagesJson(const VirtualModule& m) {
    QByteArray out = ",\"pages\":[";
    // Keys hold page * 256 + position, where page is bank * 128 + page. For example, key 33026
    // gives page 129, which is bank 1, page 1, at position 2.
    int open = -1; // bank * 128 + page of the page being written
    for (const auto& [key, value] : m.pages) {
        const int page = key / 256;
        // A page's entries come out together only if m.pages yields its keys in ascending order.
        // Each change of page closes the open object and opens the next.
        if (page != open) {
            if (open >= 0)
                out += "]},";
            out += "{\"bank\":" + QByteArray::number(page / 128) +
                   ",\"page\":" + QByteArray::number(page % 128) + ",\"written\":[";
            open = page;
        } else {
            out += ',';
        }
        out += '[' + QByteArray::number(key % 256) + ',' + QByteArray::number(value.byte0) + ',' +
               QByteArray::number(value.byte1) + ']';
    }
    // An empty pages map gives "pages":[], since no object was opened.
    if (open >= 0)
        out += "]}";
    return out + ']';
}

} // namespace

QByteArray stateJson(const VirtualModules& modules, std::optional<int> queued) {
    QByteArray out = "{\"modules\":[";
    bool first = true;
    for (const VirtualModule* m : modules.all()) {
        // Each module starts on its own line, and only the first gets no leading comma.
        out += first ? "\n" : ",\n";
        first = false;
        out += "{\"group\":" + QByteArray::number(m->at.group) +
               ",\"address\":" + QByteArray::number(m->at.address) +
               ",\"version\":" + jsonString(m->version) + ",\"name\":" + jsonString(m->name);
        const ModuleType* type = moduleTypeOf(m->version);
        // Type-specific fields are written only when moduleTypeOf finds a type. With a null type,
        // a module gets just group, address, version, name and slots.
        if (type && type->hasOutput)
            out += m->output ? ",\"output\":true" : ",\"output\":false";
        if (type && type->light == ModuleType::Light::Dimmer)
            out += ",\"level\":" + QByteArray::number(m->light.level);
        if (type && type->light == ModuleType::Light::Controller) {
            const auto& c = m->light.colour;
            out += ",\"colour\":[" + QByteArray::number(c[0]) + ',' + QByteArray::number(c[1]) +
                   ',' + QByteArray::number(c[2]) + ',' + QByteArray::number(c[3]) +
                   "],\"loop\":" + QByteArray::number(m->light.loop);
        }
        if (type && type->zone)
            out += ",\"zone\":{\"input\":" + QByteArray::number(m->zone.input) +
                   ",\"volume\":" + QByteArray::number(m->zone.volume) +
                   (m->zone.mute ? ",\"mute\":true}" : ",\"mute\":false}");
        if (type && type->tick)
            out += ",\"time\":" + jsonString(clockTimeText(*m, modules.now()));
        if (type && type->climate)
            out += ",\"temperature\":" + QByteArray::number(m->climate.temperature) +
                   ",\"comfort\":" + QByteArray::number(climateComfort(*m)) +
                   ",\"setpoint\":" + QByteArray::number(climateSetPoint(*m));
        // Only the codes isLiveCode accepts are written. When none qualify, live stays empty and
        // the "state" field is left out.
        QByteArray live;
        for (const auto& [code, value] : m->state) {
            if (type && isLiveCode(*type, code))
                live += (live.isEmpty() ? "\"" : ",\"") + QByteArray::number(code) +
                        "\":" + QByteArray::number(value);
        }
        if (!live.isEmpty())
            out += ",\"state\":{" + live + '}';
        if (type && type->paged)
            out += ",\"screen\":" + jsonString(m->screen) +
                   ",\"clock\":" + jsonString(m->panelClock) + pagesJson(*m);
        // Every memory slot is written in index order, slot 0 first, as [byte0, byte1].
        out += ",\"slots\":[";
        for (std::size_t i = 0; i < m->memory.size(); ++i) {
            if (i > 0)
                out += ',';
            out += '[' + QByteArray::number(m->memory[i].byte0) + ',' +
                   QByteArray::number(m->memory[i].byte1) + ']';
        }
        out += "]}";
    }
    out += "\n]";
    // The queue field appears only when queued holds a value.
    if (queued)
        out += ",\"queue\":" + QByteArray::number(*queued);
    out += "}\n";
    return out;
}

zvr::Status writeStateFile(const QString& path, const VirtualModules& modules,
                           std::optional<int> queued) {
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure at open
    // or commit leaves the previous state file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(
            QStringLiteral("cannot write the state file %1: %2").arg(path, file.errorString()));
    file.write(stateJson(modules, queued));
    if (!file.commit())
        return makeError(
            QStringLiteral("cannot write the state file %1: %2").arg(path, file.errorString()));
    return {};
}

} // namespace zvr::sim
