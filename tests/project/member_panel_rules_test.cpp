/*
 * Tests the per-version parameter panel rules. parameterPanel turns a module version string, and
 * optionally its current parameter values, into the buttons, enabled boxes, captions, hints and
 * flags the members window shows. Buttons are compared as captions in allPanelButtons order, and
 * boxes as the numbers 1..kParameterCount that isEnabled reports. One table test covers version
 * matching by exact code, case, prefix and number range. Other tests check hints, the logic module
 * whose functions exclude each other, and the order in which matching rules are applied.
 */
#include "data/qt_printers.h"
#include "project/member_panel_rules.h"

#include <gtest/gtest.h>

using namespace zvr::project;
using B = PanelButton;

namespace {

// The four buttons shared by most programmable versions; switching modules add kSwitching on top
// of these.
const PanelButtons kProgram = B::Parameters | B::Initialiseer | B::Versie | B::Reboot;
const PanelButtons kSwitching = B::Toggle | B::Set | B::Reset;

// Walks every box from 1 to kParameterCount in ascending order, so a whole panel compares against
// one list; a panel with nothing enabled gives an empty list.
QList<int> enabledBoxes(const ParameterPanel& panel) {
    QList<int> numbers;
    for (int n = 1; n <= kParameterCount; ++n) {
        if (panel.isEnabled(n))
            numbers << n;
    }
    return numbers;
}

// Lists the captions of the set flags in allPanelButtons order, so both sides of a comparison come
// out in the same order and a failure prints names instead of a raw flag value.
QStringList buttonCaptions(PanelButtons buttons) {
    QStringList captions;
    for (PanelButton b : allPanelButtons()) {
        if (buttons.testFlag(b))
            captions << panelButtonCaption(b);
    }
    return captions;
}

// One expected panel per version string; logicTexts and notice default to false, so most rows list
// only version, buttons, boxes and captions.
struct Case {
    const char* version;
    PanelButtons buttons;
    QList<int> enabled;
    QList<std::pair<int, const char*>> captions; // the others are "."
    bool logicTexts = false;
    bool notice = false;
};

} // namespace

// The table mixes current-generation codes, lower-case legacy codes with dotted version numbers,
// and strings no rule matches.
TEST(ParameterPanel, EveryVersionGetsTheButtonsBoxesAndCaptionsOfAllItsRules) {
    // Matching is exact in code and case. "GWM_1" gets buttons but "GWM1" gets none, and "KXW_3"
    // gets a full panel while "kxw_3" gets nothing. "BTQ_22" gets the program buttons but no
    // boxes, while "BTQ_23" also gets boxes 1 and 2. "Q_1.12" gets three buttons, while "Q_1.26"
    // and "Q_1.1200" get none.
    const Case cases[] = {
        {"BTQ_23", kProgram, {1, 2}, {{1, "SoftTimer actief"}, {2, "SoftTimer in minuten"}}},
        {"BTQ_22", kProgram, {}, {}},
        {"BT6W6R_23", kProgram, {1, 2}, {{1, "SoftTimer actief"}, {2, "SoftTimer in minuten"}}},
        {"KXW_3",
         kProgram | kSwitching | B::Timer | B::Status,
         {1, 2, 3, 4, 5, 6, 9, 10, 11},
         {{1, "Aan bij opstart"},
          {2, "Contact invers"},
          {3, "Relaistimer in minuten"},
          {4, "Rolluikfunctie actief"},
          {5, "Ventilatorsturing actief"},
          {6, "Ventilatorsturing set"},
          {9, "And functie gebruiken"},
          {10, "Or functie gebruiken"},
          {11, "Loop functie gebruiken"}},
         true},
        {"PXR_2",
         kProgram | kSwitching,
         {1, 2, 3},
         {{1, "And functie gebruiken"}, {2, "Supergevoelig"}, {3, "Tijd in minuten"}}},
        {"GLO2P_12",
         kProgram | kSwitching | B::Dimmer | B::Status,
         {1, 2, 3, 4, 5, 6},
         {{1, "Status zenden"},
          {2, "Relais sturing activeren"},
          {3, "Sfeer enkel aan"},
          {4, "Memofunctie gebruiken"},
          {5, "Sferen uitschakelen"},
          {6, "Sfeeracties gebruiken"}}},
        {"GLO2P_13",
         kProgram | kSwitching | B::Dimmer | B::Status,
         {1, 2, 3, 4, 5, 6, 7, 8},
         {{1, "Status zenden"},
          {2, "Relais sturing activeren"},
          {3, "Sfeer enkel aan"},
          {4, "Memofunctie gebruiken"},
          {5, "Sferen uitschakelen"},
          {6, "Sfeeracties gebruiken"},
          {7, "Groepsreset niet gebruiken"},
          {8, "Sfeerstatus verzenden (master)"}}},
        {"AYR_1",
         kProgram,
         {1, 2, 8},
         {{1, "Autom. Openen"}, {2, "Controleadres"}, {8, "Altijd sturen"}}},
        {"HVW_2",
         B::Parameters | B::Versie | B::Reboot | B::Set | B::Reset,
         {1},
         {{1, "Backlight continu aan"}}},
        {"GWK24_1", B::Versie | B::Reboot, {}, {}},
        {"GWM_1", B::Versie | B::Reboot | B::Reset, {}, {}},
        {"GWM1", {}, {}, {}},
        {"Dim", B::Dimmer, {}, {}},
        {"Dimmer", {}, {}, {}},
        {"Analog", B::Dimmer, {}, {}},
        {"VirtX", kSwitching | B::Timer, {}, {}},
        {"Q_20/6T", kSwitching | B::Timer, {}, {}},
        {"kxw_3", {}, {}, {}},
        {"", {}, {}, {}},
        {"fdr_1.5", B::Versie | B::Reboot, {}, {}, false, true},
        {"fdr_163",
         kProgram,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {{1, "Kanaal 1"},
          {2, "Kanaal 2"},
          {3, "Kanaal 3"},
          {4, "Kanaal 4"},
          {5, "Kanaal 5"},
          {6, "Stijglijn 2"},
          {7, "Stijglijn 3"},
          {8, "Set/Reset actief"},
          {9, "Sfeer aan/uit"},
          {10, "Memo aan"}}},
        {"ph_2", {}, {}, {}, false, true},
        {"sn_233", B::Versie | B::Reboot, {}, {}, false, true},
        {"14 led", B::Versie | B::Reboot, {}, {}, false, true},
        {"cs_1.176", B::Versie | B::Reboot, {}, {}, false, true},
        {"kb_1.15", B::Versie | B::Reboot, {}, {}},
        // kb_1.2 (a prefix of kb_1.25) and kb_1.21 .. kb_1.27 both hold.
        {"kb_1.25",
         B::Parameters | B::Versie | B::Reboot,
         {1, 2},
         {{1, "Herhaling"}, {2, "Teller"}}},
        {"cs_1.179",
         B::Parameters | B::Versie | B::Reboot,
         {1, 2, 9, 10, 11},
         {{1, "Afwijking +"},
          {2, "Afwijking -"},
          {9, "Afwijking 0,5"},
          {10, "Afwijking 1"},
          {11, "Afwijking 2"}}},
        {"av_214", B::Versie | B::Reboot, {}, {}},
        {"pq_1", B::Versie | B::Reboot, {}, {}, false, true},
        {"Q_1.12", B::Versie | B::Reboot | B::Initialiseer, {}, {}},
        {"Q_1.26", {}, {}, {}},
        {"Q_1.1200", {}, {}, {}},
        {"hc_1.2",
         B::Parameters | B::Versie | B::Reboot,
         {1, 2, 3, 12, 13, 14, 15, 16},
         {{1, " "}, {2, " "}, {3, " "}, {12, "16"}, {13, "8"}, {14, "4"}, {15, "2"}, {16, "1"}}},
        {"gp_1.51", B::Parameters | B::Versie | B::Reboot, {}, {}},
        {"gp_1.52",
         B::Parameters | B::Versie | B::Reboot,
         {1, 3, 4, 5, 6, 7, 14, 15, 16},
         {{1, "Terugmelding actief"},
          {2, "Reserve"},
          {3, "Backlight actief"},
          {4, "Zoemer uit"},
          {5, "Klokacties actief"},
          {6, "Sensoren actief"},
          {7, "Hoofdscherm"},
          {14, "Backl x2"},
          {15, "Backl x3"},
          {16, "Backl x4"}}},
        {"cw_63", B::Parameters | B::Versie | B::Reboot, {1}, {{1, "Stop act"}}},
    };
    for (const Case& c : cases) {
        // The same assertions run for every case, so each failure is labelled with the version
        // being checked.
        SCOPED_TRACE(c.version);
        const ParameterPanel panel = parameterPanel(QString::fromUtf8(c.version));
        EXPECT_EQ(buttonCaptions(panel.buttons), buttonCaptions(c.buttons));
        // Enabled boxes and captions are independent: gp_1.52 gives box 2 the caption "Reserve"
        // but leaves it out of the enabled list.
        EXPECT_EQ(enabledBoxes(panel), c.enabled);
        // Every box is checked, not only those with a caption. For "AYR_1", box 3 expects "." and
        // box 8 expects "Altijd sturen".
        for (int n = 1; n <= kParameterCount; ++n) {
            QString expected = QStringLiteral(".");
            for (const auto& [number, caption] : c.captions) {
                if (number == n)
                    expected = QString::fromUtf8(caption);
            }
            EXPECT_EQ(panel.caption(n), expected) << "P" << n;
        }
        EXPECT_EQ(panel.logicTexts, c.logicTexts);
        EXPECT_EQ(panel.upgradeNotice, c.notice);
        // No version in this table sets switchOnParam15; that flag is covered by the Q_1.125 test
        // below.
        EXPECT_FALSE(panel.switchOnParam15);
    }
}

// Hints keep their "\r" separators exactly as stored. A box without a hint, such as GLO2P_13 box 7
// or BTQ_23 box 1, returns an empty string rather than ".".
TEST(ParameterPanel, HintsKeepTheirLineBreaks) {
    const struct {
        const char* version;
        int parameter;
        const char* hint;
    } cases[] = {
        {"PHQ_1", 1,
         "Bij iedere meting de gegevens op de bus zetten, \rook al moet er niet gestuurd worden"},
        {"AYR_1", 8,
         "Bij iedere meting de gegevens op de bus zetten, \rook al moet er niet gestuurd worden"},
        {"KXW_3", 9, "And functie 5 voorwaarden activeren"},
        {"PXR_2", 2,
         "Selecteer enkel als supergevoelig gewenst is\rhou er rekening mee dat \"valse\" "
         "detectie mogelijk is."},
        {"HVQ_1", 4, "Bij negatieve temperatuur een adres verzenden met de functie \"Set\""},
        {"HVQ_1", 11, "Gebruik deze comfort wanneer de module opstart"},
        {"GLO2P_13", 1,
         "Status van de module zenden.\rSet bij hoger dan 2%\rReset bij lager dan 2%"},
        {"GLO2P_13", 7, ""},
        {"CQW_1", 3,
         "Bij achtereenvolgende sfeersturingen schakelt de module in en uit\rAls de parameter aan "
         "staat, kan de sfeer alleen ingeschakeld worden"},
        {"CQW_1", 12, "Wachttijd tussen stappen is altijd in minuten."},
        {"fdr_163", 7, "Aan: versnellen van op en af dimmen"},
        {"fdr_163", 10,
         "Bij kort drukken gaat de module naar de laatst gebruikte waarde,\ren niet naar maximum."},
        {"hc_1.2", 1, ""},
        {"hc_1.2", 14, "Voeg deze waarde toe aan de RC5 groep"},
        {"Q_1.125", 15,
         "Aan: input functie wordt uitgeschakeld. Deze cbParameter moet altijd aan staan"},
        {"Q_1.125", 6, ""},
        {"BTQ_23", 1, ""},
    };
    // Each hint comes from a panel built from the version alone, so no ticked parameter can change
    // what is returned.
    for (const auto& c : cases) {
        EXPECT_EQ(parameterPanel(QString::fromUtf8(c.version)).hint(c.parameter),
                  QString::fromUtf8(c.hint))
            << c.version << " P" << c.parameter;
    }
}

TEST(ParameterPanel, TheLegacyLogicModuleSwitchesOnParam15AndItsFunctionsExcludeEachOther) {
    // The boxes the Q_1.125 panel can enable at most. Boxes 6, 11 and 16 are never among them,
    // even though 6 and 11 carry captions.
    const QList<int> all = {1, 2, 3, 4, 5, 7, 8, 9, 10, 12, 13, 14, 15};
    // Builds a value set with the given 1-based box numbers ticked, so P9 sets index 8.
    const auto with = [](std::initializer_list<int> ticked) {
        ParameterValues params{};
        for (int n : ticked)
            params.at(n - 1) = true;
        return params;
    };
    // Ticking one of P9, P10 or P12 disables the other two. Ticking P11 and P15 disables nothing.
    // With P9 and P10 both ticked, only P12 is disabled.
    const struct {
        QList<int> ticked;
        QList<int> disabled; // among all
    } cases[] = {
        {{}, {}},
        {{9}, {10, 12}},
        {{10}, {9, 12}},
        {{12}, {9, 10}},
        {{11, 15}, {}},
        // Two of them on (an older file): both stay usable so one can be switched off.
        {{9, 10}, {12}},
    };
    for (const auto& c : cases) {
        ParameterValues params{};
        for (int n : c.ticked)
            params.at(n - 1) = true;
        // The panel is built from the ticked values, so here the enabled set depends on the
        // parameters and not only on the version.
        const ParameterPanel panel = parameterPanel(QStringLiteral("Q_1.125"), params);
        QList<int> expected;
        for (int n : all) {
            if (!c.disabled.contains(n))
                expected << n;
        }
        // The number of ticked boxes is printed with a failure.
        EXPECT_EQ(enabledBoxes(panel), expected) << QList<int>(c.ticked).size();
        // The flags, the buttons and the fixed captions checked below stay the same whatever is
        // ticked.
        EXPECT_TRUE(panel.switchOnParam15);
        EXPECT_TRUE(panel.logicTexts);
        EXPECT_EQ(buttonCaptions(panel.buttons),
                  buttonCaptions(kProgram | kSwitching | B::Timer | B::Status));
        EXPECT_EQ(panel.caption(6), QStringLiteral("Reserve"));
        EXPECT_EQ(panel.caption(11), QStringLiteral("Inp actief"));
    }
    // Ticking P9 on a relay output module disables nothing.
    EXPECT_TRUE(parameterPanel(QStringLiteral("KXW_3"), with({9})).isEnabled(10));
    // Q_1.120 and Q_1.133 switch on P15, while Q_1.119, Q_1.134 and Q_1.1250 do not; the last
    // shows that "Q_1.125" is not matched as a prefix of a longer number.
    for (const char* v : {"Q_1.120", "Q_1.133"})
        EXPECT_TRUE(parameterPanel(QString::fromLatin1(v)).switchOnParam15) << v;
    for (const char* v : {"Q_1.119", "Q_1.134", "Q_1.1250"})
        EXPECT_FALSE(parameterPanel(QString::fromLatin1(v)).switchOnParam15) << v;
}

// appliedRules lists the numbers of the matching rules in the order they were applied; legacy
// rules are numbered after all current-generation ones.
TEST(ParameterPanel, RulesApplyInTheirOrderCurrentGenerationFirst) {
    const int current = int(currentGenerationPanelRules().size());
    // BTQ then BTQ_23; the legacy rules are numbered after the current ones.
    EXPECT_EQ(parameterPanel(QStringLiteral("BTQ_23")).appliedRules, (QList<int>{1, 2}));
    // GLO2P_13 matches two current-generation rules, numbered 17 and 18.
    EXPECT_EQ(parameterPanel(QStringLiteral("GLO2P_13")).appliedRules, (QList<int>{17, 18}));
    // kb_1.25 matches two legacy rules. Both numbers are at least the current-generation count and
    // rise, so legacy rules apply after the current ones and in table order.
    const auto legacy = parameterPanel(QStringLiteral("kb_1.25")).appliedRules;
    ASSERT_EQ(legacy.size(), 2);
    EXPECT_GE(legacy[0], current);
    EXPECT_LT(legacy[0], legacy[1]);
    // Every rule names boxes 1..16 only.
    for (const auto* rules : {&currentGenerationPanelRules(), &legacyPanelRules()}) {
        // Every box number a rule names, as a parameter or as a text target, must lie in
        // 1..kParameterCount; a failure prints the rule's versions joined by commas.
        for (const PanelRule& rule : *rules) {
            for (int n : rule.parameters)
                EXPECT_TRUE(n >= 1 && n <= kParameterCount)
                    << rule.versions.join(',').toStdString();
            for (const ParameterText& t : rule.texts)
                EXPECT_TRUE(t.number >= 1 && t.number <= kParameterCount);
        }
    }
}
