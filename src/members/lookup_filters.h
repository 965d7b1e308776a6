#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zvr::members {

// The quick filters of the target lookup over the member view cdsLookup. Every value is
// quoted with data::quoteFilterValue.

// "Group=3".
QString lookupGroupFilter(int group);
// "Name Like '%text%'" (an apostrophe in the text is a letter like any other).
QString lookupNameFilter(const QString& text);
// The module list: "Version = 'KXW*'" from the first three characters of the entry.
QString lookupModuleListFilter(const QString& entry);
// The entries of the module list cbSelectModVersions, in order.
const QStringList& lookupModuleListEntries();

// The category buttons.
enum class LookupCategory {
    SwitchAddresses,
    Dimmer,
    Scenes,
    DimControls,
    MusicDisplays,
    ThermostatDisplays,
    ThermostatSensors,
    InputModules,
    SoftwareMembers,
    AudioGateways,
    MotionDetectors,
    LightSensors,
    CqwControllers,
    Clocks,
    Amplifiers,
    RollShutters,
};

struct LookupCategoryButton {
    LookupCategory category;
    QString objectName; // "btnSchakeladressen"
    QString caption;    // "Schakeladressen"
    QString hint;       // "Zoek alle adressen die met Set, Reset en Toggle kunnen bediend worden"
    QString filter;     // the expression applied to cdsLookup
};

// The sixteen category buttons in the order the window shows them.
const QList<LookupCategoryButton>& lookupCategoryButtons();
const LookupCategoryButton& lookupCategory(LookupCategory category);

} // namespace zvr::members
