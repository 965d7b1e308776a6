/*
 * Applies a member picked in the lookup window according to a numeric lookup mode. kModes gives
 * each mode a kind and an effect function. applyLookupSelection finds the entry, checks the kind's
 * precondition, then runs the effect with a Pick that bundles the picked member, the hand-over,
 * the lookup tables and the outcome being built. Row effects write fields and step the hand-over
 * cursor from the starting row R0. Member effects link two members as roll-shutter partners, and
 * receiver modes leave delivery to the hand-over.
 */
#include "members/lookup_modes.h"

#include "data/column_names.h"
#include "data/module_catalogue.h"

#include "bus/sender.h"
#include "data/filter.h"
#include "data/table.h"
#include "project/member_commands.h"

#include <QStringList>

#include <array>

namespace zvr::members {

namespace column = data::column;

namespace {

// Column holding a member's roll-shutter partner ID; it is read into PickedMember::screenId and
// written on both members of a link.
const QString kScreenId = QStringLiteral("ScreenID");

// Values written to, or compared with, the Function column of action rows.
constexpr int kReset = 16;
constexpr int kSet = 48;
constexpr int kTimer = 96;
constexpr int kDimmer = 128;

// What a mode works on.
enum class Kind {
    Rows,     // rows of the hand-over's table
    Members,  // the members table (roll-shutter links)
    Receiver, // the fields of another window, through the receiver it lent
};

// Lives for one applyLookupSelection call only; it holds references to that call's arguments and
// to its local outcome, which the effects fill in.
struct Pick {
    const PickedMember& s;
    ActionHandOver& h;
    const LookupTables& tables;
    LookupOutcome& outcome;

    // ActionID comes first, ahead of the given fields: target({{On_Off, true}}) gives ActionID =
    // picked member ID, then On_Off = true.
    FieldValues target(FieldValues more = {}) const {
        more.prepend({column::ActionID, s.memberId});
        return more;
    }
    Status write(const FieldValues& fields) const { return h.writeWithPanelDefaults(fields); }
};

using Effect = Status (*)(Pick& p);

// rows is the span around R0 that applyLookupSelection checks against the member before the effect
// runs, and that lookupModeRows reports; it stays empty for the other kinds.
struct ModeEffect {
    int mode;
    Kind kind;
    LookupRowSpan rows; // for Kind::Rows
    Effect apply;
};

// Returns a failing Status at once, so an effect takes no further step or write after a failed
// write. The do/while wrapper lets it stand as the body of an unbraced if.
#define ZVR_TRY(expr)                                                                              \
    do {                                                                                           \
        if (Status s_ = (expr); !s_)                                                               \
            return s_;                                                                             \
    } while (false)

// Reads ActionNr and Function before overwriting the row. Number 42 forces Function Set. Numbers
// 14 to 25 get Set and On_Off unless the row already holds Reset. Example: number 20 with Function
// 0 writes ActionID, Function 48 and On_Off true. The cursor ends one row down.
Status targetModeEffect(Pick& p) {
    const int nr = p.h.value(column::ActionNr).toInt();
    const int function = p.h.value(column::Function).toInt();
    FieldValues fields = p.target();
    if (nr == 42)
        fields.append({column::Function, kSet});
    if (nr >= 14 && nr <= 25 && function != kReset)
        fields << QPair<QString, QVariant>{column::Function, kSet}
               << QPair<QString, QVariant>{column::On_Off, true};
    ZVR_TRY(p.write(fields));
    p.h.step(1);
    return {};
}

// Writes R0, then leaves the cursor on R-1 for the data chooser in mode 2; this matches the span
// {-1, 0}.
Status dataTimerEffect(Pick& p) {
    ZVR_TRY(p.write(p.target({{column::On_Off, true}})));
    p.h.step(-1);
    p.outcome.dataChooser = DataChooserRequest{2, QStringLiteral("Timer")};
    return {};
}

// The chooser gets the first three characters of the version, so "GLO2P" gives "GLO".
Status dataValueEffect(Pick& p) {
    ZVR_TRY(p.write(p.target({{column::On_Off, true}})));
    p.h.step(-1);
    // Tables without edges (the relay table) have no Flank to mark.
    if (p.h.hasColumn(column::Flank))
        ZVR_TRY(p.write({{column::Flank, 1}}));
    p.outcome.dataChooser = DataChooserRequest{3, p.s.version.left(3)};
    return {};
}

Status plainTargetEffect(Pick& p) {
    ZVR_TRY(p.write(p.target()));
    p.h.step(1);
    return {};
}

// R0 gets the picked member and R1 a fixed DATAW "Stop Dimmer" row in the picked group. The stop
// address is 220 for a GLO2P version and 22 otherwise. The cursor ends on R2.
Status dimmerEffect(Pick& p) {
    ZVR_TRY(p.write(p.target({{column::On_Off, true}})));
    p.h.step(1);
    const int stopAddress = p.s.version.startsWith(QStringLiteral("GLO2P")) ? 220 : 22;
    ZVR_TRY(p.write({{column::Function, kDimmer},
                     {column::Flank, 0},
                     {column::On_Off, true},
                     {column::ActionID, QStringLiteral("DATAW")},
                     {column::DataName, QStringLiteral("Stop Dimmer")},
                     {column::DataGr, p.s.group},
                     {column::DataAd, stopAddress}}));
    p.h.step(1);
    return {};
}

// A refused member is stopped before any write. Otherwise R0 gets the picked member and R-1 gets
// its partner with partnerFunction. The final step of 2 leaves the cursor on R1.
Status rollShutter(Pick& p, int partnerFunction) {
    // A member without a partner would leave an enabled row with an empty target.
    if (p.s.screenId.isEmpty())
        return makeError(QStringLiteral("%1 heeft geen rolluikpartner. Kies een rolluik member "
                                        "(knop \"Rolluiken\").")
                             .arg(p.s.name));
    ZVR_TRY(p.write(p.target({{column::On_Off, true}})));
    p.h.step(-1);
    ZVR_TRY(p.write({{column::Function, partnerFunction},
                     {column::On_Off, true},
                     {column::ActionID, p.s.screenId}}));
    p.h.step(2);
    return {};
}

Status rollDownEffect(Pick& p) {
    return rollShutter(p, kReset);
}
Status rollUpEffect(Pick& p) {
    return rollShutter(p, kSet);
}

// The cursor never moves. A row that does not wait for a target gets only ActionID. A waiting row
// also gets On_Off, and its waiting flag is cleared.
Status targetOnlyEffect(Pick& p) {
    if (!p.h.currentRowWaitsForTarget())
        return p.write(p.target());
    ZVR_TRY(p.write(p.target({{column::On_Off, true}})));
    p.h.clearWaitingForTarget();
    return {};
}

// R0 gets the target switched on, R1 the same target with Reset and Flank 0; the cursor ends on
// R2.
Status switchEffect(Pick& p) {
    ZVR_TRY(p.write(p.target({{column::On_Off, true}})));
    p.h.step(1);
    ZVR_TRY(p.write(
        p.target({{column::Function, kReset}, {column::Flank, 0}, {column::On_Off, true}})));
    p.h.step(1);
    return {};
}

// Writes R0, R-1 and R-2, then steps 3 from R-2, so the cursor ends on R1.
Status masterSlaveEffect(Pick& p) {
    for (int row = 0; row < 3; ++row) {
        if (row > 0)
            p.h.step(-1);
        ZVR_TRY(p.write(p.target({{column::On_Off, true}})));
    }
    p.h.step(3);
    return {};
}

// Writes R-2 and leaves the cursor there. With close false, the second pick runs in mode
// FollowSecond, and its span {1, 2} is checked from that row.
Status followFirstEffect(Pick& p) {
    p.h.step(-2);
    ZVR_TRY(p.write(p.target({{column::On_Off, true}})));
    p.outcome.nextMode = kLookupModeFollowSecond;
    p.outcome.message = QStringLiteral("Selecteer het adres dat moet volgen");
    p.outcome.close = false;
    return {};
}

// Writes the two rows below its start row and ends one row further on. After FollowFirst it writes
// R-1 and R0 and ends on R1.
Status followSecondEffect(Pick& p) {
    for (int row = 0; row < 2; ++row) {
        p.h.step(1);
        ZVR_TRY(p.write(p.target({{column::On_Off, true}})));
    }
    p.h.step(1);
    return {};
}

// GLO2P versions pass at any address. Others pass only at 14 to 18: an fdr_ member at address 16
// passes, at 20 it is refused before anything is written.
Status dimPercentageEffect(Pick& p) {
    // An older dimmer channel is reached through its address 14 to 18; at any other address
    // the percentage would be sent with a stale channel.
    if (!p.s.version.startsWith(QStringLiteral("GLO2P")) && (p.s.address < 14 || p.s.address > 18))
        return makeError(QStringLiteral("%1 is geen dimkanaal: een oudere dimmer wordt met een "
                                        "percentage bediend op de adressen 14 tot 18.")
                             .arg(p.s.name));
    ZVR_TRY(p.write(p.target({{column::On_Off, true}, {column::Function, kTimer}})));
    p.h.step(-1);
    p.outcome.dataChooser = DataChooserRequest{14, p.s.version.left(3)};
    return {};
}

// R0 gets no ActionID: only On_Off, the picked group, and DataAd 1 for addresses 4 to 11 (address
// 7 sets it, 225 does not). R1 gets the target; the cursor ends on R2.
Status sceneEffect(Pick& p) {
    FieldValues data{{column::On_Off, true}, {column::DataGr, p.s.group}};
    if (p.s.address >= 4 && p.s.address <= 11)
        data.append({column::DataAd, 1});
    ZVR_TRY(p.write(data));
    p.h.step(1);
    ZVR_TRY(p.write(p.target({{column::On_Off, true}})));
    p.h.step(1);
    return {};
}

// On cdsGPNBut the same row takes a second write: ProgF0 = 1 and ProgF1 to ProgF4 = 0.
Status panelButtonEffect(Pick& p) {
    ZVR_TRY(p.write(p.target()));
    if (p.h.is(QStringLiteral("cdsGPNBut"))) {
        FieldValues registers{{QStringLiteral("ProgF0"), 1}};
        for (int n = 1; n <= 4; ++n)
            registers.append({QStringLiteral("ProgF%1").arg(n), 0});
        ZVR_TRY(p.write(registers));
    }
    p.h.step(1);
    return {};
}

// --- Roll-shutter links (modes 13 and 17) ---------------------------------------------

Status postMember(data::Table& members, const FieldValues& fields) {
    // Fields are set in order. On the first failure, or a failed post, the edit is cancelled so
    // the table is not left editing, and the error is returned.
    for (const auto& [column, value] : fields) {
        if (!members.setValue(column, value)) {
            const QString reason = members.errorString();
            members.cancel();
            return makeError(reason);
        }
    }
    if (Status posted = members.post(); !posted) {
        members.cancel();
        return posted;
    }
    return {};
}

// Without a sender nothing is sent. The command is built from the table's current member, so the
// caller must locate that member first.
void sendParameters(const data::Table& members, bus::Sender* sender) {
    if (!sender)
        return;
    if (const auto member = project::currentMember(members))
        sender->send(project::memberCommandSequence(project::PanelButton::Parameters, *member));
}

// Moves the members cursor as a side effect; an ID that is not found comes back as itself.
QString memberName(data::Table& members, const QString& memberId) {
    return members.locate(column::MemberID, memberId) ? members.value(data::column::Name).toString()
                                                      : memberId;
}

// The table's current row is the first member and the picked member is the second. The filter is
// lifted, stale links may be broken, then each ScreenID is set to the other: first, then second.
// Each write is followed by a parameter send, which for the first member happens only on the relay
// table.
Status linkRollShutter(Pick& p, bool relay) {
    data::Table* members = p.tables.members;
    if (!members || !members->hasCurrentRow())
        return makeError(QStringLiteral("Er is geen member geselecteerd."));
    const QString firstId = members->value(column::MemberID).toString();
    if (p.s.memberId == firstId)
        return makeError(QStringLiteral("Een member kan niet met zichzelf gekoppeld worden."));
    const QString firstName = members->value(QStringLiteral("Name")).toString();
    const QString firstOld = members->value(kScreenId).toString();
    // Saved so that backToFirst can restore the filter and return to the first member after any
    // failure.
    const QString previousFilter = members->filter();
    const bool wasFiltered = members->isFiltered();
    auto backToFirst = [&] {
        (void)members->setFilter(previousFilter);
        members->setFiltered(wasFiltered);
        members->locate(column::MemberID, firstId);
    };

    // The current filter may hide the picked member.
    members->setFiltered(false);
    if (!members->locate(column::MemberID, p.s.memberId)) {
        backToFirst();
        return makeError(QStringLiteral("%1 staat niet meer in het project.").arg(p.s.name));
    }
    const QString pickedOld = members->value(kScreenId).toString();

    // Links that the new pair breaks: a partner that keeps pointing at one of the two would
    // be a third member of the pair.
    struct StaleLink {
        QString memberId; // the old partner
        QString pointsAt; // its ScreenID, cleared when it still points here
    };
    QList<StaleLink> stale;
    QStringList lines;
    // Example: the picked member points at C, not at the first member. C's ScreenID is cleared
    // later, but only if it still points at the picked member.
    if (!pickedOld.isEmpty() && pickedOld != firstId) {
        stale.append({pickedOld, p.s.memberId});
        lines << QStringLiteral("%1 is al gekoppeld aan %2.")
                     .arg(p.s.name, memberName(*members, pickedOld));
    }
    if (!firstOld.isEmpty() && firstOld != p.s.memberId) {
        stale.append({firstOld, firstId});
        lines << QStringLiteral("%1 is al gekoppeld aan %2.")
                     .arg(firstName, memberName(*members, firstOld));
    }
    if (!stale.isEmpty()) {
        const QString question =
            lines.join(QLatin1Char('\r')) +
            QStringLiteral("\rWilt u de oude koppeling verbreken en %1 met %2 koppelen?")
                .arg(firstName, p.s.name);
        // A missing callback counts as No. The refusal returns an error with an empty message.
        if (!p.tables.askYesNo || !p.tables.askYesNo(question)) {
            backToFirst();
            return makeError(QString());
        }
        // Partners that already point elsewhere are left unchanged.
        for (const StaleLink& link : stale) {
            if (members->locate(column::MemberID, link.memberId) &&
                members->value(kScreenId).toString() == link.pointsAt) {
                if (Status s = postMember(*members, {{kScreenId, QString()}}); !s) {
                    backToFirst();
                    return s;
                }
            }
        }
    }

    // memberName and the stale loop moved the cursor, so the first member is located again before
    // it is written.
    members->locate(column::MemberID, firstId);
    FieldValues first{{kScreenId, p.s.memberId}};
    if (relay)
        first << QPair<QString, QVariant>{QStringLiteral("Param4"), true}
              << QPair<QString, QVariant>{QStringLiteral("MemberType"), 20};
    if (Status s = postMember(*members, first); !s) {
        backToFirst();
        return s;
    }
    if (relay)
        sendParameters(*members, p.tables.sender);

    members->locate(column::MemberID, p.s.memberId);
    if (Status s = postMember(*members, {{kScreenId, firstId}}); !s) {
        backToFirst();
        return s;
    }
    sendParameters(*members, p.tables.sender);

    // On success the filter is a Version match on the relay or old-logic member pattern, not the
    // saved filter.
    const QString pattern = data::memberPattern(relay ? WindowId::KXW : WindowId::OldLogic);
    (void)members->applyFilter(QStringLiteral("version = ") + data::quoteFilterValue(pattern));
    members->locate(column::MemberID, firstId);
    return {};
}

Status rollLinkRelayEffect(Pick& p) {
    return linkRollShutter(p, true);
}
Status rollLinkLegacyEffect(Pick& p) {
    return linkRollShutter(p, false);
}

// Modes that only hand the member to another window.
Status receiverEffect(Pick&) {
    // The hand-over delivers the member in applyLookupSelection after this returns.
    return {};
}

// Every mode, by number.
constexpr std::array<ModeEffect, kLookupModeCount> kModes = {{
    {kLookupModeTarget, Kind::Rows, {0, 0}, &targetModeEffect},
    {kLookupModeDataTimer, Kind::Rows, {-1, 0}, &dataTimerEffect},
    {kLookupModeDataValue, Kind::Rows, {-1, 0}, &dataValueEffect},
    {kLookupModePlainTarget, Kind::Rows, {0, 0}, &plainTargetEffect},
    {kLookupModeDimmer, Kind::Rows, {0, 1}, &dimmerEffect},
    {kLookupModeRollDown, Kind::Rows, {-1, 0}, &rollDownEffect},
    {kLookupModeRollUp, Kind::Rows, {-1, 0}, &rollUpEffect},
    {kLookupModeTargetOnly, Kind::Rows, {0, 0}, &targetOnlyEffect},
    {kLookupModeSwitch, Kind::Rows, {0, 1}, &switchEffect},
    {kLookupModeMasterSlave, Kind::Rows, {-2, 0}, &masterSlaveEffect},
    {kLookupModeFollowFirst, Kind::Rows, {-2, 0}, &followFirstEffect},
    {kLookupModeFollowSecond, Kind::Rows, {1, 2}, &followSecondEffect},
    {kLookupModeRollLinkRelay, Kind::Members, {}, &rollLinkRelayEffect},
    {kLookupModeDimPercentage, Kind::Rows, {-1, 0}, &dimPercentageEffect},
    {kLookupModeOldThermostat, Kind::Receiver, {}, &receiverEffect},
    {kLookupModeOldMusicDisplay, Kind::Receiver, {}, &receiverEffect},
    {kLookupModeRollLinkLegacy, Kind::Members, {}, &rollLinkLegacyEffect},
    {kLookupModeScene, Kind::Rows, {0, 1}, &sceneEffect},
    {kLookupModePanelButton, Kind::Rows, {0, 0}, &panelButtonEffect},
    {kLookupModeMemberSearch, Kind::Receiver, {}, &receiverEffect},
    {kLookupModeBusMonitor, Kind::Receiver, {}, &receiverEffect},
    {kLookupModeAmplifier, Kind::Receiver, {}, &receiverEffect},
    {kLookupModeThermostatSensor, Kind::Receiver, {}, &receiverEffect},
    {kLookupModeThermostatRelay, Kind::Receiver, {}, &receiverEffect},
    {kLookupModeRgbwRelay, Kind::Receiver, {}, &receiverEffect},
}};

// Linear search. A mode missing from kModes yields nullptr, which applyLookupSelection turns into
// an error.
const ModeEffect* findMode(int mode) {
    for (const ModeEffect& effect : kModes) {
        if (effect.mode == mode)
            return &effect;
    }
    return nullptr;
}

} // namespace

// Returns nullopt when the table is closed or has no current row. Group and Address are converted
// with toInt.
std::optional<PickedMember> pickedMember(const data::Table& members) {
    if (!members.isOpen() || !members.hasCurrentRow())
        return std::nullopt;
    PickedMember m;
    m.memberId = members.value(column::MemberID).toString();
    m.name = members.value(QStringLiteral("Name")).toString();
    m.version = members.value(QStringLiteral("Version")).toString();
    m.screenId = members.value(kScreenId).toString();
    m.group = members.value(QStringLiteral("Group")).toInt();
    m.address = members.value(QStringLiteral("Address")).toInt();
    return m;
}

// Only row modes have a span. Member, receiver and unknown modes yield nullopt.
std::optional<LookupRowSpan> lookupModeRows(int mode) {
    const ModeEffect* effect = findMode(mode);
    if (!effect || effect->kind != Kind::Rows)
        return std::nullopt;
    return effect->rows;
}

Result<LookupOutcome> applyLookupSelection(int mode, const PickedMember& picked,
                                           ActionHandOver& handOver, const LookupTables& tables) {
    const ModeEffect* effect = findMode(mode);
    if (!effect)
        return makeError(QStringLiteral("Onbekende keuze %1 voor het zoekvenster.").arg(mode));
    LookupOutcome outcome;
    Pick pick{picked, handOver, tables, outcome};

    switch (effect->kind) {
    case Kind::Rows:
        // All checks run before the effect, so a refused pick writes nothing. For example,
        // MasterSlave with span {-2, 0} needs R-2 to R0 inside the member.
        if (!handOver.hasCurrentRow())
            return makeError(QStringLiteral("Er is geen actielijn geselecteerd."));
        if (!handOver.rowsWithinMember(effect->rows.from, effect->rows.to))
            return makeError(QStringLiteral(
                "Deze keuze vult meer actielijnen dan dit member rond de geselecteerde lijn "
                "heeft. Kies een andere lijn."));
        break;
    case Kind::Members:
        break;
    case Kind::Receiver:
        if (!handOver.hasTargetReceiver(mode))
            return makeError(QStringLiteral("Het venster voor deze keuze is niet beschikbaar."));
        break;
    }

    if (Status applied = effect->apply(pick); !applied)
        return applied.error();
    // The receiver is checked before the effect runs; the member is delivered only after the
    // effect succeeds.
    if (effect->kind == Kind::Receiver)
        handOver.deliverTarget(mode, picked);

    // FollowFirst skips the redraw and the series step; both run after the second pick.
    if (mode == kLookupModeFollowFirst)
        return outcome;
    handOver.redrawClockAction();
    // The relay window's series: the next relay row takes the series function, and the
    // lookup stays for the next pick. Only after a pick that wrote relay rows.
    if (effect->kind == Kind::Rows && handOver.is(QStringLiteral("cdsKXW"))) {
        // The series row is written where the effect left the cursor.
        if (const auto function = handOver.seriesFunction()) {
            if (Status s = handOver.write({{column::On_Off, true}, {column::Function, *function}});
                !s)
                return s.error();
            outcome.close = false;
        }
    }
    return outcome;
}

} // namespace zvr::members
