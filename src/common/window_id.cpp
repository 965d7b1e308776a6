/*
 * Maps each WindowId to the class name its window carries, using one constant table of id/name
 * pairs kept in the enum's order. Because a row's position equals its enum value, windowClassName
 * finds a name by indexing, with no search, and allWindowIds returns a precomputed array of the
 * ids in that same order. Two compile-time checks tie the table to the enum, so reordering an
 * enumerator, or a row, without matching the other stops the build.
 */
#include "common/window_id.h"

#include <array>
#include <cstddef>

namespace zvr {

namespace {

// One row of the table: the enum value and its class name as a string literal with static
// lifetime.
struct WindowName {
    WindowId id;
    const char* className;
};

// Creation order of the program.
constexpr std::array kWindows = {
    WindowName{WindowId::MainForm, "TMainForm"},
    WindowName{WindowId::Lookup, "TLookup"},
    WindowName{WindowId::BusMonitor, "TBusMonitor"},
    WindowName{WindowId::DataBox, "TDataBox"},
    WindowName{WindowId::AutoProg, "TAutoProg"},
    WindowName{WindowId::PCTouchscreen, "TPCTouchscreen"},
    WindowName{WindowId::InsertOld, "TInsertOld"},
    WindowName{WindowId::BTQ, "TBTQ"},
    WindowName{WindowId::InOld, "TInOld"},
    WindowName{WindowId::InsertOldIn, "TInsertOldIn"},
    WindowName{WindowId::KXW, "TKXW"},
    WindowName{WindowId::PCTouchConfig, "TPCTouchConfig"},
    WindowName{WindowId::Glo2P, "TGlo2P"},
    WindowName{WindowId::PXR, "TPXR"},
    WindowName{WindowId::VDT, "TVDT"},
    WindowName{WindowId::PHQ, "TPHQ"},
    WindowName{WindowId::OldLogic, "TOldLogic"},
    WindowName{WindowId::Config, "TConfig"},
    WindowName{WindowId::ChangeMember, "TChangeMember"},
    WindowName{WindowId::GWR, "TGWR"},
    WindowName{WindowId::GWM, "TGWM"},
    WindowName{WindowId::CreateMember, "TCreateMember"},
    WindowName{WindowId::RemoveMember, "TRemoveMember"},
    WindowName{WindowId::GPNText, "TGPNText"},
    WindowName{WindowId::OldDisplay, "TOldDisplay"},
    WindowName{WindowId::OldDisplayM, "TOldDisplayM"},
    WindowName{WindowId::NYF, "TNYF"},
    WindowName{WindowId::AYR, "TAYR"},
    WindowName{WindowId::OldHVQ, "TOldHVQ"},
    WindowName{WindowId::GPNKlok, "TGPNKlok"},
    WindowName{WindowId::OldKlok, "TOldKlok"},
    WindowName{WindowId::OldRC5, "TOldRC5"},
    WindowName{WindowId::GPNSetting, "TGPNSetting"},
    WindowName{WindowId::DosGeg, "TDosGeg"},
    WindowName{WindowId::GPNKnop, "TGPNKnop"},
    WindowName{WindowId::GPNDisp, "TGPNDisp"},
    WindowName{WindowId::AGD, "TAGD"},
    WindowName{WindowId::SearchMember, "TSearchMember"},
    WindowName{WindowId::HVQ, "THVQ"},
    WindowName{WindowId::PCTouchIndexer, "TPCTouchIndexer"},
    WindowName{WindowId::PCTouchReact, "TPCTouchReact"},
    WindowName{WindowId::TestStrings, "TTestStrings"},
    WindowName{WindowId::PCTouchAGD, "TPCTouchAGD"},
    WindowName{WindowId::PCTouchHVQ, "TPCTouchHVQ"},
    WindowName{WindowId::ComportForm, "TComportForm"},
    WindowName{WindowId::IPhoneApp, "TIPhoneApp"},
    WindowName{WindowId::IPhoneConfig, "TIPhoneConfig"},
    WindowName{WindowId::ArrangeSpeedButtons, "TArrangeSpeedButtons"},
    WindowName{WindowId::Updater, "TUpdater"},
    WindowName{WindowId::BackUp, "TBackUp"},
    WindowName{WindowId::GWX, "TGWX"},
    WindowName{WindowId::InsertOldGPNBut, "TInsertOldGPNBut"},
    WindowName{WindowId::AVQ, "TAVQ"},
    WindowName{WindowId::HVW, "THVW"},
    WindowName{WindowId::iPhoneIndexer, "TiPhoneIndexer"},
    WindowName{WindowId::CQW, "TCQW"},
    WindowName{WindowId::PCTouchRGB, "TPCTouchRGB"},
    WindowName{WindowId::CompareInstallation, "TCompareInstallation"},
};

// Copies the ids out of the table at compile time, so allWindowIds can hand out a span of plain
// WindowId values; the array's size follows the table, so no count is kept by hand.
constexpr auto makeIds() {
    std::array<WindowId, kWindows.size()> ids{};
    for (std::size_t i = 0; i < kWindows.size(); ++i)
        ids[i] = kWindows[i].id;
    return ids;
}

constexpr auto kIds = makeIds();

// The table is indexed by the enum: keep both in the same order.
constexpr bool tableFollowsEnum() {
    // Each row's id must equal its position: row 0 is MainForm (0), row 1 is Lookup (1), and so
    // on. This is what lets windowClassName index the table directly.
    for (std::size_t i = 0; i < kWindows.size(); ++i) {
        if (static_cast<int>(kWindows[i].id) != int(i))
            return false;
    }
    return true;
}
static_assert(tableFollowsEnum());
// tableFollowsEnum still accepts a table that stops short of the enum's end. This check fails when
// the last row is not CompareInstallation, for example when that row is dropped or another row is
// placed after it.
static_assert(kWindows.back().id == WindowId::CompareInstallation);

} // namespace

std::span<const WindowId> allWindowIds() {
    // The span views the static array, so it stays valid for the whole run.
    return kIds;
}

QString windowClassName(WindowId id) {
    // The id's enum value is the row number, as the static_asserts above require; fromLatin1
    // builds a new QString from the stored name.
    return QString::fromLatin1(kWindows[static_cast<std::size_t>(id)].className);
}

} // namespace zvr
