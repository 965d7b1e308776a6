#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace zvr::project {

// The command buttons of the parameter panel, named by their captions (objectName "btn" +
// caption: btnInitialiseer, btnParameters, ...).
enum class PanelButton {
    Initialiseer = 0x001,
    Parameters = 0x002,
    Versie = 0x004,
    Reboot = 0x008,
    Status = 0x010,
    Toggle = 0x020,
    Set = 0x040,
    Reset = 0x080,
    Dimmer = 0x100,
    Timer = 0x200,
};
Q_DECLARE_FLAGS(PanelButtons, PanelButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(PanelButtons)

// Every button of the panel, in the order they are laid out.
const QList<PanelButton>& allPanelButtons();
// "Initialiseer", "Parameters", ...
QString panelButtonCaption(PanelButton button);

constexpr int kParameterCount = 16;
// Param1 .. Param16 of a member, index 0 is Param1.
using ParameterValues = std::array<bool, kParameterCount>;

// How a rule tests a member's Version (case-sensitive): Prefix holds when the Version
// begins with one of the texts (each on its own length, so "KXW" matches "KXW_3"); Exact
// when the Version equals one of them.
enum class VersionMatch { Prefix, Exact };

// What a rule does with the notice lblUpgrade.
enum class UpgradeNotice { Keep, Show, Hide };

// A check box text of a rule: the caption and hint of cbParameter`number` (1..16). An empty
// caption or hint leaves what an earlier rule gave. A "\r" in a hint is a line break.
struct ParameterText {
    int number = 0;
    QString caption;
    QString hint;
};

// One row of the panel rules: when its test holds, its buttons and check boxes become
// usable and its texts are set, adding to what the earlier rules gave.
struct PanelRule {
    VersionMatch match = VersionMatch::Prefix;
    QStringList versions;
    PanelButtons buttons;
    QList<int> parameters; // the check boxes enabled, 1..16
    QList<ParameterText> texts;
    UpgradeNotice notice = UpgradeNotice::Keep;
    bool logicTexts = false;      // AndText, OrText and CyclusText are shown
    bool switchOnParam15 = false; // the member's Param15 is to be switched on
    bool exclusiveLogic = false;  // P9, P10 and P12 exclude each other

    bool holdsFor(const QString& version) const;
};

// The rules of the current-generation modules and of the legacy modules, each in its
// order. The panel applies the first list and then the second.
const QList<PanelRule>& currentGenerationPanelRules();
const QList<PanelRule>& legacyPanelRules();

// The parameter panel of one member as the rules make it.
struct ParameterPanel {
    PanelButtons buttons;
    std::array<bool, kParameterCount> enabled{};
    std::array<QString, kParameterCount> captions; // "." where no rule names the box
    std::array<QString, kParameterCount> hints;    // "\r" is a line break
    bool logicTexts = false;
    bool upgradeNotice = false;
    bool switchOnParam15 = false;
    // The rules that held, by their position: current generation first, then legacy
    // (numbered on after the current ones).
    QList<int> appliedRules;

    bool isEnabled(int parameter) const { return enabled.at(parameter - 1); }
    const QString& caption(int parameter) const { return captions.at(parameter - 1); }
    const QString& hint(int parameter) const { return hints.at(parameter - 1); }
};

// Builds the panel for a member: everything off, every caption ".", no hints, the logic
// texts and the notice hidden; then every rule whose test holds, in order. Where the
// AND, OR and cycle functions exclude each other (P9, P10, P12), a box is disabled while
// another of the three is ticked, except a ticked box itself, so a member that holds two
// of them (an older file) can still be corrected.
ParameterPanel parameterPanel(const QString& version, const ParameterValues& params = {});

} // namespace zvr::project
