/*
 * Builds the filter expressions for the target lookup: small filters for group, name and
 * module-list entry, and a fixed table of category buttons that pair object name, caption and hint
 * with a prepared filter. Category filters are composed from a Version-prefix helper and an
 * address-range helper. The table is built once on first use and then shared by reference, and
 * every text value passes through data::quoteFilterValue.
 */
#include "members/lookup_filters.h"

#include "data/filter.h"

namespace zvr::members {

namespace {

// "Version = 'KXW*' or Version = 'VDT*' ..."
QString versionPrefixes(const QStringList& prefixes) {
    // Each prefix gets a trailing '*' and is quoted on its own. The terms are joined with " or "
    // but not bracketed, so a caller that adds "and" must bracket the result itself. Example:
    // {"av_", "AVQ"} gives "Version = 'av_*' or Version = 'AVQ*'".
    QStringList terms;
    for (const QString& prefix : prefixes)
        terms << QStringLiteral("Version = ") + data::quoteFilterValue(prefix + QLatin1Char('*'));
    return terms.join(QStringLiteral(" or "));
}

// Inclusive at both ends and bracketed, so it can follow "and" or "or"; addressRange(14, 18) gives
// "(Address >= 14 and Address <= 18)".
QString addressRange(int from, int to) {
    return QStringLiteral("(Address >= %1 and Address <= %2)").arg(from).arg(to);
}

// The list order is the order lookupCategoryButtons returns. Each entry fills LookupCategoryButton
// in field order: category, object name, caption, hint, filter.
QList<LookupCategoryButton> makeCategoryButtons() {
    using C = LookupCategory;
    // Shared start of each hint; the CQW entry passes {} and has an empty hint.
    const QString s = QStringLiteral("Zoek alle ");
    // Dimmer accepts any GLO2P or Dim version, but fdr_ and Analo only at addresses 14 to 18.
    // Scenes has a single SDim prefix, so its "and" covers the whole Version test, limited to
    // addresses 4 to 11 or 221 to 228. DimControls adds an exact match on "SDim" with no wildcard.
    // RollShutters tests ScreenID instead of Version.
    return {
        {C::SwitchAddresses, QStringLiteral("btnSchakeladressen"),
         QStringLiteral("Schakeladressen"),
         s + QStringLiteral("adressen die met Set, Reset en Toggle kunnen bediend worden"),
         versionPrefixes({QStringLiteral("KXW"), QStringLiteral("VDT"), QStringLiteral("VirtX"),
                          QStringLiteral("Q_1"), QStringLiteral("Q_2"), QStringLiteral("GWM"),
                          QStringLiteral("GWR"), QStringLiteral("Dim")})},
        {C::Dimmer, QStringLiteral("btnDimmer"), QStringLiteral("Dimmer"), s + "dimmers",
         versionPrefixes({QStringLiteral("GLO2P"), QStringLiteral("Dim")}) +
             QStringLiteral(" or ((") +
             versionPrefixes({QStringLiteral("fdr_"), QStringLiteral("Analo")}) +
             QStringLiteral(") and ") + addressRange(14, 18) + QLatin1Char(')')},
        {C::Scenes, QStringLiteral("btnSferen"), QStringLiteral("Sferen"), s + "sfeeradressen",
         versionPrefixes({QStringLiteral("SDim")}) + QStringLiteral(" and (") +
             addressRange(4, 11) + QStringLiteral(" or ") + addressRange(221, 228) +
             QLatin1Char(')')},
        {C::DimControls, QStringLiteral("btnDimSturingen"), QStringLiteral("Dim sturingen"),
         s + "dimmer stuuradressen",
         versionPrefixes({QStringLiteral("GLO2P"), QStringLiteral("Dim"), QStringLiteral("fdr_"),
                          QStringLiteral("Analo")}) +
             QStringLiteral(" or Version = ") + data::quoteFilterValue(QStringLiteral("SDim"))},
        {C::MusicDisplays, QStringLiteral("btnMuziekdisplays"), QStringLiteral("Muziekdisplays"),
         s + "muziekdisplays", versionPrefixes({QStringLiteral("av_"), QStringLiteral("AVQ")})},
        {C::ThermostatDisplays, QStringLiteral("btnThermostaatDisplays"),
         QStringLiteral("Thermostaat Displays"), s + "thermostaatdisplays",
         versionPrefixes({QStringLiteral("hv_"), QStringLiteral("HVW")})},
        {C::ThermostatSensors, QStringLiteral("btnThermostaatSensoren"),
         QStringLiteral("Thermostaat Sensoren"), s + "thermostaatsensoren",
         versionPrefixes({QStringLiteral("cs_"), QStringLiteral("HVQ")})},
        {C::InputModules, QStringLiteral("btnIngangsmodules"), QStringLiteral("Ingangsmodules"),
         s + "touchscreen adressen",
         versionPrefixes({QStringLiteral("kb_"), QStringLiteral("BTQ")})},
        {C::SoftwareMembers, QStringLiteral("btnSoftwareMembers"),
         QStringLiteral("Software Members"), s + "software members",
         versionPrefixes({QStringLiteral("VirtX")})},
        {C::AudioGateways, QStringLiteral("btnGWM"), QStringLiteral("GWM / GWR / GWX"),
         s + "Multiroom / Multi zone members",
         versionPrefixes({QStringLiteral("GWM"), QStringLiteral("GWR"), QStringLiteral("GWX"),
                          QStringLiteral("GWK")})},
        {C::MotionDetectors, QStringLiteral("btnBewegingsmelders"),
         QStringLiteral("Bewegingsmelders"), s + "bewegingsmelders",
         versionPrefixes({QStringLiteral("pq_"), QStringLiteral("PXR")})},
        {C::LightSensors, QStringLiteral("btnLichtsensors"), QStringLiteral("Lichtsensors"),
         s + "lichtsensoren", versionPrefixes({QStringLiteral("ph_"), QStringLiteral("PHQ")})},
        {C::CqwControllers,
         QStringLiteral("btnCQW"),
         QStringLiteral("CQW stuurmodules"),
         {},
         versionPrefixes({QStringLiteral("CQW")})},
        {C::Clocks, QStringLiteral("btnAGD"), QStringLiteral("AGD"), s + "klok modules",
         versionPrefixes({QStringLiteral("AGD")})},
        {C::Amplifiers, QStringLiteral("btnVersterkers"), QStringLiteral("Versterkers"),
         s + "oude versterkers",
         versionPrefixes({QStringLiteral("sn_"), QStringLiteral("GWR"), QStringLiteral("GWM")})},
        {C::RollShutters, QStringLiteral("btnRolluiken"), QStringLiteral("Rolluiken"),
         s + "rolluik modules", QStringLiteral("ScreenID <> ") + data::quoteFilterValue({})},
    };
}

} // namespace

// The number goes in bare and unquoted: 3 gives "Group=3".
QString lookupGroupFilter(int group) {
    return QStringLiteral("Group=%1").arg(group);
}

// '%' on both sides lets the text match anywhere in the name: "lamp" gives "Name Like '%lamp%'".
QString lookupNameFilter(const QString& text) {
    return QStringLiteral("Name Like ") +
           data::quoteFilterValue(QLatin1Char('%') + text + QLatin1Char('%'));
}

// Only the first three characters count. "KXW  -  Relaismodules" gives "Version = 'KXW*'", and
// "Q_20  -  Relaiskaarten" gives "Version = 'Q_2*'".
QString lookupModuleListFilter(const QString& entry) {
    return QStringLiteral("Version = ") + data::quoteFilterValue(entry.left(3) + QLatin1Char('*'));
}

// Changing the first three characters of an entry changes the filter that entry selects.
const QStringList& lookupModuleListEntries() {
    static const QStringList entries = {
        QStringLiteral("VIRTX - SoftwareMember"),
        QStringLiteral("KXW  -  Relaismodules"),
        QStringLiteral("GLO2P  -  Dimmodules"),
        QStringLiteral("Dim  -  Dimmodules stuuradressen"),
        QStringLiteral("BTQ  -  Ingangsmodules"),
        QStringLiteral("PXR  -  Bewegingsdetectors"),
        QStringLiteral("NYF  -  Klavieren"),
        QStringLiteral("HVQ  -  Thermostaatsensoren"),
        QStringLiteral("RVDK  -  Thermostaatschermen"),
        QStringLiteral("TUVP  -  Muziekschermen"),
        QStringLiteral("WAX  -  Infrarood ontvangers"),
        QStringLiteral("PHQ  -  Lichtsensoren"),
        QStringLiteral("JOQ  -  Klok modules"),
        QStringLiteral("AYR  -  Windsensoren"),
        QStringLiteral("YBX  -  Vochtsensoren"),
        QStringLiteral("GWM  -  Nuvo communicatie"),
        QStringLiteral("GWR - Art Sound communicatie"),
        QStringLiteral("CQW - CQW stuurmodules"),
        QStringLiteral("--"),
        QStringLiteral("--"),
        QStringLiteral("--"),
        QStringLiteral("Q_20  -  Relaiskaarten"),
        QStringLiteral("Analoog  -  Analoog adressen"),
        QStringLiteral("Q_xxx  -  Kelvonen"),
        QStringLiteral("fdr_xxx  -  Dimmodules"),
        QStringLiteral("cs_xxx  -  Thermostaatsensors"),
        QStringLiteral("hv_xxx  -  Thermostaatdisplays"),
        QStringLiteral("hc_xxx  -  Infrarood ontvangers"),
        QStringLiteral("gp_xxx  -  Touchscreens"),
        QStringLiteral("kb_xxx  -  Drukknopprinten"),
        QStringLiteral("sn_xxx  -  Muziekversterkers"),
        QStringLiteral("av_xxx  -  Muziekdisplays"),
        QStringLiteral("cw_xxx  -  Klokdisplays"),
        QStringLiteral("pq_xxx  -  Bewegingsmelders"),
        QStringLiteral("ph_xxx  -  Lichtsensor"),
    };
    return entries;
}

const QList<LookupCategoryButton>& lookupCategoryButtons() {
    // Built on the first call and kept for the program's lifetime. Static local initialisation
    // runs once, even when the first calls are concurrent.
    static const QList<LookupCategoryButton> buttons = makeCategoryButtons();
    return buttons;
}

// Linear search. A category with no entry returns the first button, SwitchAddresses, so the caller
// always gets a reference.
const LookupCategoryButton& lookupCategory(LookupCategory category) {
    for (const LookupCategoryButton& button : lookupCategoryButtons()) {
        if (button.category == category)
            return button;
    }
    return lookupCategoryButtons().front();
}

} // namespace zvr::members
