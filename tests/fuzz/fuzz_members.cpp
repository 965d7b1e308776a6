// Member fields from the members file into what the tool sends and shows: any bytes as
// Members.xml, every member read as the module windows and `zvrctl program` read it, its slot
// image built with a few action rows, and the labels the sensor and climate windows compute
// from its fields. An image names the member when it refuses a field; an image that takes a
// field never takes it wrapped: when a field changes the image, the same field 256 higher
// changes it too, or is refused (a byte field out of range is never sent as its low byte).
// Input: the file's bytes, and after its last NUL byte (when there is one) the action rows.
#include "fuzz_support.h"

#include "data/project_tables.h"
#include "data/table.h"
#include "modules/action_program.h"
#include "modules/climate_module.h"
#include "modules/module_types.h"
#include "modules/sensor_module.h"
#include "modules/slot_image.h"

#include <QFile>
#include <QLocale>

#include <limits>

using namespace zvr;
using namespace zvr::modules;

namespace {

// Members read per file.
constexpr int kMostMembers = 24;
constexpr int kFields = 17;

// Rows within what their columns hold: the fields under test are the member's.
QList<ActionRow> actionRows(fuzz::FuzzInput& input) {
    QList<ActionRow> rows;
    const int count = input.number(0, 4);
    for (int i = 0; i < count; ++i) {
        ActionRow row;
        row.actionNr = input.number(0, 130);
        row.onOff = input.flag();
        row.actionId = input.flag() ? QStringLiteral("DATAW") : QStringLiteral("0101Ke");
        row.function = input.number(0, 15) * 16;
        row.aad = input.byte();
        row.agr = input.number(0, 15);
        row.dataAd = input.byte();
        row.dataGr = input.number(0, 15);
        row.pushButton = input.number(0, 12);
        row.reg = input.number(0, 5);
        row.flank = input.number(0, 10);
        row.minutes = input.number(0, 59);
        row.hours = input.number(0, 23);
        row.dayOfWeek = input.number(0, 7);
        row.day = input.number(0, 31);
        row.month = input.number(0, 12);
        rows << row;
    }
    return rows;
}

// The member with ModInfo<n> moved by delta (both places it is kept); none when it would
// leave int.
std::optional<ModuleMember> withField(const ModuleMember& member, int n, int delta) {
    ModuleMember moved = member;
    while (moved.modInfos.size() < n)
        moved.modInfos << 0;
    const int value = moved.modInfos[n - 1];
    if (value > std::numeric_limits<int>::max() - delta)
        return std::nullopt;
    moved.modInfos[n - 1] = value + delta;
    int* firstFive[] = {&moved.modInfo1, &moved.modInfo2, &moved.modInfo3, &moved.modInfo4,
                        &moved.modInfo5};
    if (n <= 5)
        *firstFive[n - 1] = value + delta;
    return moved;
}

QString who(const ModuleMember& member) {
    return QStringLiteral("%1 (%2, %3)")
        .arg(member.member.name, member.member.memberId, member.version());
}

void checkImage(const ModuleType& type, const ModuleMember& member, const QList<ActionRow>& rows) {
    const Result<QList<SlotValue>> image = slotImage(type, member, rows);
    if (!image) {
        if (!fieldRefusal(type, member, rows).isEmpty())
            FUZZ_CHECK(image.errorText().contains(member.member.memberId),
                       who(member) + QStringLiteral(": ") + image.errorText());
        return;
    }
    for (int n = 1; n <= kFields; ++n) {
        const auto higher = withField(member, n, 256);
        const auto next = withField(member, n, 1);
        if (!higher || !next)
            continue;
        const Result<QList<SlotValue>> byOne = slotImage(type, *next, rows);
        if (!byOne || *byOne == *image)
            continue; // the image does not take the field as it is
        const Result<QList<SlotValue>> by256 = slotImage(type, *higher, rows);
        FUZZ_CHECK(!by256 || *by256 != *image,
                   QStringLiteral("%1: ModInfo%2 %3 and %4 give the same image")
                       .arg(who(member))
                       .arg(n)
                       .arg(member.modInfo(n))
                       .arg(member.modInfo(n) + 256));
    }
}

// The labels the windows show from the fields: any field gives a label, none ends the run.
void checkLabels(const ModuleMember& member) {
    const QLocale locale = QLocale::c();
    const WindLabels wind =
        windLabels(QString::number(member.modInfo(1)), QString::number(member.modInfo(2)),
                   QString::number(member.modInfo(3)), QString::number(member.modInfo(4)));
    FUZZ_CHECK(!wind.closing.isEmpty() && !wind.opening.isEmpty(), who(member));
    FUZZ_CHECK(wind.rotations.has_value() == (member.modInfo(1) != 0 && member.modInfo(2) != 0),
               who(member));
    FUZZ_CHECK(!intervalLabel(member.modInfo(kIntervalField), locale).isEmpty(), who(member));
    FUZZ_CHECK(comfortValues(member, locale).size() == 4, who(member));
    for (int n = 1; n <= kSetPoints; ++n)
        (void)setPoint(member, n).value();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepareQt();
    QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray rowBytes;
    if (const qsizetype nul = file.lastIndexOf('\0'); nul >= 0) {
        rowBytes = file.mid(nul + 1);
        file.truncate(nul);
    }
    fuzz::FuzzInput rowInput(reinterpret_cast<const std::uint8_t*>(rowBytes.constData()),
                             std::size_t(rowBytes.size()));
    const QList<ActionRow> rows = actionRows(rowInput);

    const QString path = fuzz::tempDir() + QStringLiteral("/Members.xml");
    {
        QFile out(path);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       out.write(file) == file.size(),
                   path);
    }
    auto members = data::createProjectTableDefinition(QStringLiteral("cdsMembers"));
    if (!members->loadFromFile(path))
        return 0;
    for (int i = 0; i < members->recordCount() && i < kMostMembers; ++i) {
        FUZZ_CHECK(members->moveTo(i), QString::number(i));
        const std::optional<ModuleMember> member = currentModuleMember(*members);
        if (!member)
            continue;
        checkLabels(*member);
        if (const ModuleType* type = moduleTypeOfVersion(member->version()))
            checkImage(*type, *member, rows);
    }
    return 0;
}
