/*
 * Describes, in two ordered lists of rules, which panel buttons, enabled parameters, captions and
 * hints each module version gets, and folds every rule that matches a version into one
 * ParameterPanel. A rule matches a version exactly or by prefix. parameterPanel walks the
 * current-generation list, then the legacy list, and applies each matching rule in turn. Buttons
 * and enabled parameters only accumulate, while a later caption, hint or upgrade notice overwrites
 * an earlier one. Both lists are built once on first use; when a matched rule is marked
 * exclusiveLogic, the ticked AND, OR and cycle parameters then disable each other.
 */
#include "project/member_panel_rules.h"

namespace zvr::project {

namespace {

using B = PanelButton;

// The buttons most modules share.
const PanelButtons kProgram = B::Parameters | B::Initialiseer | B::Versie | B::Reboot;
// The three switching buttons, shared by the modules that can be switched on and off.
const PanelButtons kSwitching = B::Toggle | B::Set | B::Reset;
const PanelButtons kVersionReboot = B::Versie | B::Reboot;

// Inclusive on both ends, e.g. span(9, 12) gives 9, 10, 11, 12; from greater than to gives an
// empty list.
QList<int> span(int from, int to) {
    QList<int> numbers;
    for (int n = from; n <= to; ++n)
        numbers << n;
    return numbers;
}

// prefix + from .. prefix + to: numbered("Q_1.", 120, 133) gives "Q_1.120" .. "Q_1.133".
QStringList numbered(const QString& prefix, int from, int to) {
    QStringList texts;
    for (int n = from; n <= to; ++n)
        texts << prefix + QString::number(n);
    return texts;
}

// The caller's lists are moved into a prefix rule; the fields not set here keep PanelRule's
// defaults.
PanelRule prefix(QStringList versions, PanelButtons buttons, QList<int> parameters = {},
                 QList<ParameterText> texts = {}) {
    PanelRule rule;
    rule.match = VersionMatch::Prefix;
    rule.versions = std::move(versions);
    rule.buttons = buttons;
    rule.parameters = std::move(parameters);
    rule.texts = std::move(texts);
    return rule;
}

// Built through prefix() so the two share one field list; only the match kind differs.
PanelRule exact(QStringList versions, PanelButtons buttons, QList<int> parameters = {},
                QList<ParameterText> texts = {}) {
    PanelRule rule = prefix(std::move(versions), buttons, std::move(parameters), std::move(texts));
    rule.match = VersionMatch::Exact;
    return rule;
}

// Takes the rule by value and returns the changed copy, so it can wrap a prefix() or exact() call
// inline.
PanelRule withNotice(PanelRule rule, UpgradeNotice notice) {
    rule.notice = notice;
    return rule;
}

// Same pattern as withNotice; the flag only ever turns on, and apply() keeps it on once any
// matching rule sets it.
PanelRule withLogicTexts(PanelRule rule) {
    rule.logicTexts = true;
    return rule;
}

const QString kAlwaysSendHint =
    QStringLiteral("Bij iedere meting de gegevens op de bus zetten, \rook al moet er niet "
                   "gestuurd worden");
const QString kStatusHintGlo2P =
    QStringLiteral("Status van de module zenden.\rSet bij hoger dan 2%\rReset bij lager dan 2%");
const QString kSceneOnlyOnHint =
    QStringLiteral("Bij achtereenvolgende sfeersturingen schakelt de module in en uit\rAls de "
                   "parameter aan staat, kan de sfeer alleen ingeschakeld worden");
const QString kMemoHint = QStringLiteral(
    "Bij kort drukken gaat de module naar de laatst gebruikte waarde,\ren niet naar maximum.");
const QString kRelayAddressHint =
    QStringLiteral("Een extra adres voor een relaissturing uitzenden");
const QString kScenesOffHint = QStringLiteral("Gebruik van sferen voor deze module uitschakelen");
const QString kMinutesHint = QStringLiteral("Tijdseenheid wordt uitgedrukt in minuten");

QList<PanelRule> makeCurrentGenerationRules() {
    const QList<ParameterText> softTimer = {{1, QStringLiteral("SoftTimer actief"), {}},
                                            {2, QStringLiteral("SoftTimer in minuten"), {}}};
    // Shared by the GLO2P and GLO2P_13 rules; since both match a GLO2P_13 version, the buttons are
    // the same either way.
    const PanelButtons dimmerButtons = kProgram | kSwitching | B::Dimmer | B::Status;
    QList<ParameterText> hvqTexts = {
        {1, QStringLiteral("Alarm waardes gebruiken(min - max)"),
         QStringLiteral("Selecteer als alarmwaardes gebruikt moeten worden")},
        {2, QStringLiteral("Extra vermogen inschakelen"),
         QStringLiteral("Na het aflopen van een timer kan extra vermogen ingeschakeld worden")},
        {3, QStringLiteral("Extra vermogen in minuten"),
         QStringLiteral("Tijdseenheid voor extra vermogen wordt uitgedrukt in minuten")},
        {4, QStringLiteral("Meetwaarde altijd verzenden"),
         QStringLiteral("Bij negatieve temperatuur een adres verzenden met de functie \"Set\"")},
    };
    // Parameters 9 to 12 are captioned Comfort 1 to Comfort 4 (n - 8).
    for (int n = 9; n <= 12; ++n)
        hvqTexts << ParameterText{n, QStringLiteral("Comfort %1 bij opstart").arg(n - 8),
                                  QStringLiteral("Gebruik deze comfort wanneer de module opstart")};
    QList<ParameterText> cqwTexts = {
        {1, QStringLiteral("Status zenden"),
         QStringLiteral("Status van de module zenden.\rSet bij aan. \rReset bij uit")},
        {2, QStringLiteral("Sferen uitschakelen"), kScenesOffHint},
        {3, QStringLiteral("Sfeer enkel aan"), kSceneOnlyOnHint},
        {4, QStringLiteral("Groepsreset niet gebruiken"),
         QStringLiteral("Deze module reageert niet op het groepscommando om uit te schakelen.")},
        {5, QStringLiteral("4e kanaal verzenden"),
         QStringLiteral("Een 4e kanaal verzenden (Niet gebruiken indien de voeding geen kanaal "
                        "heeft voor wit!")},
        {6, QStringLiteral("Relais sturing activeren"), kRelayAddressHint},
        {7, QStringLiteral("Enkele loops continu"),
         QStringLiteral("Loops 1 t/m 4 worden herstart als ze zijn afgelopen.")},
        {8, QStringLiteral("Serie loop continu"),
         QStringLiteral("De continue loop wordt herhaald als die is afgelopen.")},
    };
    // Parameters 9 to 12 are the waiting times of loops 1 to 4.
    for (int n = 9; n <= 12; ++n)
        cqwTexts << ParameterText{n, QStringLiteral("Wachttijd loop%1 in min").arg(n - 8),
                                  QStringLiteral("Wachttijd tussen stappen is altijd in minuten.")};
    cqwTexts << ParameterText{
        13, QStringLiteral("Sfeerstatus verzenden (master)"),
        QStringLiteral("Status van de sferen verzenden. 1 module per groep volstaat")};

    // Order matters because every matching rule applies. For example, a "BTQ_23…" version also
    // matches "BTQ", so it gets kProgram from the first rule and parameters 1 and 2 with the
    // soft-timer texts from the second. A "GLO2P_13…" version takes captions 1 to 6 from the GLO2P
    // rule and 7 and 8 from its own. "Dim" is exact, so "Dimmer" would not match it. KXW enables 1
    // to 6 and 9 to 11, and HVQ enables 1 to 4 and 9 to 12.
    return {
        prefix({QStringLiteral("PHQ")}, kProgram, {1},
               {{1, QStringLiteral("Altijd sturen"), kAlwaysSendHint}}),
        prefix({QStringLiteral("BTQ")}, kProgram),
        prefix({QStringLiteral("BTQ_23")}, kProgram, {1, 2}, softTimer),
        prefix({QStringLiteral("BT6W6R")}, kProgram),
        prefix({QStringLiteral("BT6W6R_23")}, kProgram, {1, 2}, softTimer),
        prefix({QStringLiteral("AGD")}, kProgram),
        withLogicTexts(prefix(
            {QStringLiteral("KXW")}, kProgram | kSwitching | B::Timer | B::Status,
            span(1, 6) + QList<int>{9, 10, 11},
            {
                {1, QStringLiteral("Aan bij opstart"),
                 QStringLiteral("Module aan bij opstart (opkomende spanning)")},
                {2, QStringLiteral("Contact invers"),
                 QStringLiteral("Contact inverteren = omkeren, de led zal blijven branden bij Set "
                                "en doven bij Reset.")},
                {3, QStringLiteral("Relaistimer in minuten"),
                 QStringLiteral("De waarde van de relaistimer wordt gebruikt in minuten.")},
                {4, QStringLiteral("Rolluikfunctie actief"),
                 QStringLiteral("Rolluikfunctie zorgt ervoor dat aansturen van de module "
                                "automatisch in timermode gaat\rZet hiervoor de timerwaarde op "
                                "een correcte instelling\rDe ventilatorfunctie wordt automatisch "
                                "uitgeschakeld")},
                {5, QStringLiteral("Ventilatorsturing actief"),
                 QStringLiteral("Het uitschakelen van deze module zorgt voor de aansturing van "
                                "een vrij te programmeren module, met de functie timer")},
                {6, QStringLiteral("Ventilatorsturing set"),
                 QStringLiteral("De geprogrammeerde module zal inschakelen als deze module "
                                "ingeschakeld wordt\rAls deze parameter uit staat, wordt de "
                                "externe module uitgeschakeld als deze module inschakelt")},
                {9, QStringLiteral("And functie gebruiken"),
                 QStringLiteral("And functie 5 voorwaarden activeren")},
                {10, QStringLiteral("Or functie gebruiken"),
                 QStringLiteral("Or functie 5 voorwaarden activeren")},
                {11, QStringLiteral("Loop functie gebruiken"),
                 QStringLiteral("Loop functie 80 acties activeren")},
            })),
        prefix({QStringLiteral("PXR")}, kProgram | kSwitching, {1, 2, 3},
               {
                   {1, QStringLiteral("And functie gebruiken"),
                    QStringLiteral(
                        "Beweging wordt enkel gedetecteerd\rals de and functie voldaan is.")},
                   {2, QStringLiteral("Supergevoelig"),
                    QStringLiteral("Selecteer enkel als supergevoelig gewenst is\rhou er rekening "
                                   "mee dat \"valse\" detectie mogelijk is.")},
                   {3, QStringLiteral("Tijd in minuten"), kMinutesHint},
               }),
        prefix({QStringLiteral("AVQ")}, B::Parameters | kVersionReboot | B::Reset, {1},
               {{1, QStringLiteral("Backlight continu aan"), {}}}),
        prefix({QStringLiteral("HVW")}, B::Parameters | kVersionReboot | B::Set | B::Reset, {1},
               {{1, QStringLiteral("Backlight continu aan"), {}}}),
        prefix({QStringLiteral("HVQ")}, B::Parameters | kVersionReboot | B::Reset,
               span(1, 4) + span(9, 12), hvqTexts),
        prefix({QStringLiteral("VDT")}, kProgram | kSwitching, span(1, 4),
               {
                   {1, QStringLiteral("And functie gebruiken"),
                    QStringLiteral("Het contact wordt enkel gelezen als de interne and functie "
                                   "voldaan is.")},
                   {2, QStringLiteral("Ingang volgen"),
                    QStringLiteral("Selecteer als de module de ingang moet volgen\rDe interne "
                                   "timer wordt dan uitgeschakeld.\rDit wil zeggen dat de module "
                                   "wordt uitgestuurd als het ingangssignaal wegvalt")},
                   {3, QStringLiteral("Tijd in minuten"), kMinutesHint},
                   {4, QStringLiteral("Contact inverteren"),
                    QStringLiteral("Selecteer als de module moet reageren als het contactgeopend "
                                   "wordt (NC)\rDeselecteer als de module moet reageren als het "
                                   "contact gesloten wordt (NO) = Standaard")},
               }),
        prefix({QStringLiteral("AYR")}, kProgram, {1, 2, 8},
               {
                   {1, QStringLiteral("Autom. Openen"),
                    QStringLiteral("Automatisch openen toelaten.\radhv max. 4 voorwaarden")},
                   {2, QStringLiteral("Controleadres"),
                    QStringLiteral("Een extra adres voor controle van de sturing uitzenden")},
                   {8, QStringLiteral("Altijd sturen"), kAlwaysSendHint},
               }),
        prefix({QStringLiteral("GWM_")}, kVersionReboot | B::Reset),
        prefix({QStringLiteral("GWR_")}, kVersionReboot),
        prefix({QStringLiteral("GWK24")}, kVersionReboot),
        prefix({QStringLiteral("GWX_")}, kVersionReboot | B::Reset),
        prefix({QStringLiteral("GLO2P")}, dimmerButtons, span(1, 6),
               {
                   {1, QStringLiteral("Status zenden"), kStatusHintGlo2P},
                   {2, QStringLiteral("Relais sturing activeren"), kRelayAddressHint},
                   {3, QStringLiteral("Sfeer enkel aan"), kSceneOnlyOnHint},
                   {4, QStringLiteral("Memofunctie gebruiken"), kMemoHint},
                   {5, QStringLiteral("Sferen uitschakelen"), kScenesOffHint},
                   {6, QStringLiteral("Sfeeracties gebruiken"),
                    QStringLiteral("Gebruik van extra sfeer actieadressen inschakelen")},
               }),
        // Adds to the GLO2P rule, which holds as well.
        prefix({QStringLiteral("GLO2P_13")}, dimmerButtons, span(1, 8),
               {{7, QStringLiteral("Groepsreset niet gebruiken"), {}},
                {8, QStringLiteral("Sfeerstatus verzenden (master)"), {}}}),
        exact({QStringLiteral("Dim")}, B::Dimmer),
        prefix({QStringLiteral("CQW_")}, kProgram | kSwitching | B::Status, span(1, 13), cqwTexts),
    };
}

// The rules for the older module versions, applied after the current-generation ones, so for a
// version matched by both the legacy captions and hints overwrite.
QList<PanelRule> makeLegacyRules() {
    QList<ParameterText> fdrTexts;
    // Parameters 1 to 5 are captioned "Kanaal 1" to "Kanaal 5", all with the same hint.
    for (int n = 1; n <= 5; ++n)
        fdrTexts << ParameterText{n, QStringLiteral("Kanaal %1").arg(n),
                                  QStringLiteral("Aan: kanaal niet gebruiken in sferen")};
    // One hint shared by parameters 6 and 7.
    const QString rampHint = QStringLiteral("Aan: versnellen van op en af dimmen");
    fdrTexts << ParameterText{6, QStringLiteral("Stijglijn 2"), rampHint}
             << ParameterText{7, QStringLiteral("Stijglijn 3"), rampHint}
             << ParameterText{8, QStringLiteral("Set/Reset actief"),
                              QStringLiteral("Status van het kanaal verzenden")}
             << ParameterText{9, QStringLiteral("Sfeer aan/uit"),
                              QStringLiteral("Sferen in en uitschakelen met hetzelfde commando")}
             << ParameterText{10, QStringLiteral("Memo aan"), kMemoHint};

    // Exact matches only, on Q_1.120 to Q_1.133, so "Q_1.1200" would not qualify. Parameters 6, 11
    // and 16 get captions but stay disabled, since only 1 to 5, 7 to 10 and 12 to 15 are enabled.
    PanelRule logic = withLogicTexts(exact(
        numbered(QStringLiteral("Q_1."), 120, 133), kProgram | kSwitching | B::Timer | B::Status,
        span(1, 5) + QList<int>{7, 8, 9, 10, 12, 13, 14, 15},
        {
            {1, QStringLiteral("Uit bij opstart"),
             QStringLiteral("Aan: module is uitgeschakeld bij opstart")},
            {2, QStringLiteral("M/S_S/R"),
             QStringLiteral("Aan: zendt de toestand 2x uit als master/slave")},
            {3, QStringLiteral("Refresh aan"),
             QStringLiteral("Aan: module zendt iedere 9 min zijn eigen toestand uit")},
            {4, QStringLiteral("Niet invers"),
             QStringLiteral("Aan: toestand wordt niet invers weergegeven")},
            {5, QStringLiteral("M/S_T off"),
             QStringLiteral("Aan: module geeft zijn toestand niet meer weer")},
            {6, QStringLiteral("Reserve"), {}},
            {7, QStringLiteral("GroepsSet"),
             QStringLiteral("Aan: module reageert op een groepsSet")},
            {8, QStringLiteral("GroepsReset"),
             QStringLiteral("Aan: module reageert op een groepsReset")},
            {9, QStringLiteral("And actief"),
             QStringLiteral("Aan: de And functie wordt geactiveerd")},
            {10, QStringLiteral("Or actief"),
             QStringLiteral("Aan: de Or functie wordt geactiveerd")},
            {11, QStringLiteral("Inp actief"), {}},
            {12, QStringLiteral("Cyclus actief"),
             QStringLiteral("Aan: de cyclus functie wordt geactiveerd")},
            {13, QStringLiteral("Klok actief"),
             QStringLiteral("Aan: klok functie wordt actief gezet (Enkel bij modules waar "
                            "deze functie aanwezig is)")},
            {14, QStringLiteral("Verberg klok"),
             QStringLiteral("Aan: klok data wordt verborgen (Enkel bij modules waar de klok "
                            "functie aanwezig is)")},
            {15, QStringLiteral("Input af"),
             QStringLiteral("Aan: input functie wordt uitgeschakeld. Deze cbParameter moet "
                            "altijd aan staan")},
            {16, QStringLiteral("Reserve"), {}},
        }));
    // Sets the switchOnParam15 flag that apply() copies into the panel of every matching version.
    logic.switchOnParam15 = true;
    // The only rule here marked exclusive: a version it matches has its AND, OR and cycle
    // parameters made mutually exclusive in parameterPanel.
    logic.exclusiveLogic = true;

    // A caption of a single space is non-empty, so it replaces the default "." and leaves
    // parameters 1 to 3 visually unlabelled.
    QList<ParameterText> rc5Texts = {
        {1, QStringLiteral(" "), {}}, {2, QStringLiteral(" "), {}}, {3, QStringLiteral(" "), {}}};
    // The captions are the bit weights 1 << (16 - n): parameter 12 shows 16, 13 shows 8, 14 shows
    // 4, 15 shows 2 and 16 shows 1.
    for (int n = 12; n <= 16; ++n)
        rc5Texts << ParameterText{n, QString::number(1 << (16 - n)),
                                  QStringLiteral("Voeg deze waarde toe aan de RC5 groep")};

    QList<ParameterText> panelTexts = {
        {1, QStringLiteral("Terugmelding actief"), QStringLiteral("Terugmelding activeren")},
        {2, QStringLiteral("Reserve"), {}},
        {3, QStringLiteral("Backlight actief"),
         QStringLiteral("Backlight continu aan, ook na het verstrijken van de backlighttijd")},
        {4, QStringLiteral("Zoemer uit"), QStringLiteral("Zoemer uitschakelen")},
        {5, QStringLiteral("Klokacties actief"), QStringLiteral("Klokacties inschakelen")},
        {6, QStringLiteral("Sensoren actief"), QStringLiteral("Sensoren gebruiken")},
        {7, QStringLiteral("Hoofdscherm"),
         QStringLiteral("Op het einde van de backlighttijd terugkeren naar het hoofdscherm")},
    };
    // Parameters 14 to 16 read "Backl x2" to "Backl x4" (n - 12).
    for (int n = 14; n <= 16; ++n)
        panelTexts << ParameterText{n, QStringLiteral("Backl x%1").arg(n - 12),
                                    QStringLiteral("Backlighttijd verlengen")};

    const PanelButtons parametersVersionReboot = B::Parameters | kVersionReboot;
    // Prefix rules overlap here. The kb_1. list for 1 to 19 holds "kb_1.2", which also matches
    // "kb_1.21" to "kb_1.27", so those versions get Versie and Reboot from it, and Parameters, two
    // texts and a hidden notice from their own rule. "Q_20/6" matches "Q_20/6T…" too, so those get
    // Set, Reset and Toggle plus Timer. "gp_" gives every gp_ version its buttons before the
    // "gp_1.52" rule adds texts. The "ph_" rule adds no buttons and only shows the notice.
    return {
        withNotice(prefix({QStringLiteral("fdr_1.5"), QStringLiteral("fdr_160"),
                           QStringLiteral("fdr_161"), QStringLiteral("fdr_162"),
                           QStringLiteral("fdr_165"), QStringLiteral("fdr_164")},
                          kVersionReboot),
                   UpgradeNotice::Show),
        exact({QStringLiteral("SDim")}, B::Dimmer),
        prefix({QStringLiteral("fdr_163")}, kProgram, span(1, 10), fdrTexts),
        prefix({QStringLiteral("Analo")}, B::Dimmer),
        prefix({QStringLiteral("VirtX")}, kSwitching | B::Timer),
        prefix({QStringLiteral("Q_20/6")}, kSwitching),
        prefix({QStringLiteral("Q_20/6T")}, kSwitching | B::Timer),
        withNotice(prefix({QStringLiteral("ph_")}, {}), UpgradeNotice::Show),
        withNotice(prefix(numbered(QStringLiteral("sn_"), 230, 237), kVersionReboot),
                   UpgradeNotice::Show),
        withNotice(prefix(QStringList{QStringLiteral("12 toe"), QStringLiteral("14 toe"),
                                      QStringLiteral("12 led"), QStringLiteral("14 led")} +
                              numbered(QStringLiteral("cs_1."), 175, 178),
                          kVersionReboot),
                   UpgradeNotice::Show),
        prefix(numbered(QStringLiteral("kb_1."), 1, 19), kVersionReboot),
        prefix({QStringLiteral("cs_1.179")}, parametersVersionReboot, {1, 2, 9, 10, 11},
               {
                   {1, QStringLiteral("Afwijking +"),
                    QStringLiteral("Positieve afwijking mogelijk maken")},
                   {2, QStringLiteral("Afwijking -"),
                    QStringLiteral("Negatieve afwijking mogelijk maken")},
                   {9, QStringLiteral("Afwijking 0,5"),
                    QStringLiteral("Afwijking verhogen met 0.5 graad")},
                   {10, QStringLiteral("Afwijking 1"),
                    QStringLiteral("Afwijking verhogen met 1 graad")},
                   {11, QStringLiteral("Afwijking 2"),
                    QStringLiteral("Afwijking verhogen met 2 graden")},
               }),
        withNotice(prefix(numbered(QStringLiteral("kb_1."), 21, 27), parametersVersionReboot,
                          {1, 2},
                          {{1, QStringLiteral("Herhaling"), QStringLiteral("Herhaling activeren")},
                           {2, QStringLiteral("Teller"), QStringLiteral("Teller activeren")}}),
                   UpgradeNotice::Hide),
        prefix({QStringLiteral("hv_1.208"), QStringLiteral("av_214")}, kVersionReboot),
        withNotice(prefix({QStringLiteral("pq_")}, kVersionReboot), UpgradeNotice::Show),
        exact(numbered(QStringLiteral("Q_1."), 2, 25), kVersionReboot | B::Initialiseer),
        logic,
        prefix({QStringLiteral("hc_")}, parametersVersionReboot, QList<int>{1, 2, 3} + span(12, 16),
               rc5Texts),
        prefix({QStringLiteral("gp_")}, parametersVersionReboot),
        prefix({QStringLiteral("gp_1.52")}, parametersVersionReboot,
               QList<int>{1} + span(3, 7) + span(14, 16), panelTexts),
        prefix({QStringLiteral("cw_63")}, parametersVersionReboot, {1},
               {{1, QStringLiteral("Stop act"), QStringLiteral("Acties niet uitvoeren")}}),
    };
}

// Merges one rule into the panel: buttons are OR-ed in and listed parameters enabled, and a rule
// never clears either. Only non-empty captions and hints overwrite, and parameter numbers are
// taken as 1-based.
void apply(const PanelRule& rule, ParameterPanel& panel) {
    panel.buttons |= rule.buttons;
    for (int n : rule.parameters)
        panel.enabled.at(n - 1) = true;
    for (const ParameterText& text : rule.texts) {
        if (!text.caption.isEmpty())
            panel.captions.at(text.number - 1) = text.caption;
        if (!text.hint.isEmpty())
            panel.hints.at(text.number - 1) = text.hint;
    }
    // Show or Hide from a later rule overrides an earlier one; Keep leaves whatever was set
    // before.
    if (rule.notice != UpgradeNotice::Keep)
        panel.upgradeNotice = rule.notice == UpgradeNotice::Show;
    // The two flags are sticky: once any matching rule sets one, later rules cannot clear it.
    panel.logicTexts = panel.logicTexts || rule.logicTexts;
    panel.switchOnParam15 = panel.switchOnParam15 || rule.switchOnParam15;
}

// P9 (AND), P10 (OR) and P12 (cycle): a ticked one disables the two others.
void excludeLogicFunctions(ParameterPanel& panel, const ParameterValues& params) {
    // For each ticked function, the others that are not ticked are disabled. For example, with P9
    // ticked and P10 and P12 clear, 10 and 12 are disabled. With both P9 and P10 ticked, both stay
    // enabled and only P12 is disabled.
    constexpr std::array kExclusive = {9, 10, 12};
    for (int ticked : kExclusive) {
        if (!params.at(ticked - 1))
            continue;
        for (int other : kExclusive) {
            // A ticked parameter is never disabled here, so it can still be unticked.
            if (other != ticked && !params.at(other - 1))
                panel.enabled.at(other - 1) = false;
        }
    }
}

} // namespace

const QList<PanelButton>& allPanelButtons() {
    // The ten buttons in this fixed order.
    static const QList<PanelButton> buttons = {B::Initialiseer, B::Parameters, B::Versie, B::Reboot,
                                               B::Status,       B::Toggle,     B::Set,    B::Reset,
                                               B::Dimmer,       B::Timer};
    return buttons;
}

QString panelButtonCaption(PanelButton button) {
    switch (button) {
    case B::Initialiseer:
        return QStringLiteral("Initialiseer");
    case B::Parameters:
        return QStringLiteral("Parameters");
    case B::Versie:
        return QStringLiteral("Versie");
    case B::Reboot:
        return QStringLiteral("Reboot");
    case B::Status:
        return QStringLiteral("Status");
    case B::Toggle:
        return QStringLiteral("Toggle");
    case B::Set:
        return QStringLiteral("Set");
    case B::Reset:
        return QStringLiteral("Reset");
    case B::Dimmer:
        return QStringLiteral("Dimmer");
    case B::Timer:
        return QStringLiteral("Timer");
    }
    // Reached only by a value outside the listed enumerators, which then gets an empty caption.
    return {};
}

// True when any listed text matches; the comparison is case-sensitive, and an empty list matches
// nothing.
bool PanelRule::holdsFor(const QString& version) const {
    for (const QString& text : versions) {
        if (match == VersionMatch::Exact ? version == text : version.startsWith(text))
            return true;
    }
    return false;
}

const QList<PanelRule>& currentGenerationPanelRules() {
    // A function-local static, built on the first call only.
    static const QList<PanelRule> rules = makeCurrentGenerationRules();
    return rules;
}

const QList<PanelRule>& legacyPanelRules() {
    static const QList<PanelRule> rules = makeLegacyRules();
    return rules;
}

ParameterPanel parameterPanel(const QString& version, const ParameterValues& params) {
    ParameterPanel panel;
    // Every caption starts as ".", so a parameter no matching rule names shows ".".
    panel.captions.fill(QStringLiteral("."));
    bool exclusive = false;
    // Counts across both lists, so legacy rules are numbered after the current-generation ones;
    // appliedRules records these overall positions.
    int position = 0;
    // Current-generation rules run first, so a legacy rule matching the same version has the last
    // word on captions, hints and the notice.
    for (const QList<PanelRule>* rules : {&currentGenerationPanelRules(), &legacyPanelRules()}) {
        for (const PanelRule& rule : *rules) {
            if (rule.holdsFor(version)) {
                apply(rule, panel);
                panel.appliedRules << position;
                exclusive = exclusive || rule.exclusiveLogic;
            }
            ++position;
        }
    }
    // The exclusion runs after all rules, so it disables parameters that earlier rules enabled.
    if (exclusive)
        excludeLogicFunctions(panel, params);
    return panel;
}

} // namespace zvr::project
