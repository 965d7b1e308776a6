#pragma once

#include "bus/telegram.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace zvr::sim {

constexpr int kSlotCount = 128;

// The bus address of a module: group 0..15, address 0..255.
struct ModuleAddress {
    int group = 0;
    int address = 0;

    // Orders by group, then address, as the state file lists modules.
    constexpr int key() const { return group * 256 + address; }
    friend constexpr bool operator==(ModuleAddress, ModuleAddress) = default;
};

// A light module's live output: a dimmer's level (percent) and the moods it recorded, a
// controller's red, green, blue and white and its loop (0: none, 1..4, 5 the series, 6 random).
struct LightState {
    int level = 0;
    std::array<int, 9> moods{}; // mood 1..8
    bool recording = false;     // "Record" heard: the next mood records the level
    bool dimUp = true;          // the direction of the next dimming step
    std::array<int, 4> colour{};
    int loop = 0;
    friend bool operator==(const LightState&, const LightState&) = default;
};

// An audio gateway zone's state (audio_modules.h): the input chosen (0: off), the volume steps
// taken up (down counts back) and mute.
struct ZoneState {
    int input = 0;
    int volume = 0;
    bool mute = false;
    friend bool operator==(const ZoneState&, const ZoneState&) = default;
};

// A clock module's time (clock_modules.h): the seconds, minutes, hours, day of week, day and
// month last set, the simulator's clock (ms) then, and the module's minute whose timers were
// looked at last.
struct ClockState {
    std::array<int, 6> set{};
    qint64 setAtMs = 0;
    qint64 checkedMinute = 0;
};

// A temperature sensor's room: its temperature in half degrees (below zero negative) and the
// comfort it keeps (1..4; 0: the one its parameters choose at start-up, else comfort 1).
struct ClimateState {
    int temperature = 41;
    int comfort = 0;
    // Comfort 0 (code 10) or a direct set point: the module keeps `setPoint` (half degrees)
    // instead of a comfort's.
    bool direct = false;
    int setPoint = 0;
    friend bool operator==(const ClimateState&, const ClimateState&) = default;
};

// One virtual module: its place on the bus, what the project calls it, and its 128 slots of
// two bytes. A module created on demand (programmed at an address the project does not list)
// has an empty name and version. Slots start as (0, 0).
struct VirtualModule {
    ModuleAddress at;
    QString version;
    QString name;
    int pins = 0; // wired push buttons, from the project's Pins (0: not known)
    std::array<bus::Telegram, kSlotCount> memory{}; // slot n is memory[n]
    // The live state a data-select request reads besides the slots, by request code (the
    // relay's logic inputs and states, its loop and timers). A code not set here reads what
    // the module type answers at rest (module_types.cpp).
    std::map<int, int> state;
    // The push buttons' hands: switch n (1..8) held down, and whether the long-press time
    // has passed while it was held.
    std::array<bool, 9> held{};
    std::array<bool, 9> heldLong{};
    // An output module's contact: Set closes it, Reset opens it, Toggle turns it over.
    bool output = false;
    // A dimmer's or light controller's output (module_types.h).
    LightState light;
    // An audio gateway's zone (main or zone address).
    ZoneState zone;
    // A clock module's time.
    ClockState clock;
    // A graphic panel's paged memory (module_types.h): every position a program sequence
    // wrote, by panel::pageKey(bank, page, position); and the screen it shows ("Graf 1", "Txt 3";
    // empty until one is activated).
    std::map<int, bus::Telegram> pages;
    QString screen;
    // The clock a graphic panel took over from its slots 2..5 on request 17, as the state file
    // shows it ("dag 5, 9/2/24, 23:59:07"; empty until it took one).
    QString panelClock;
    // The touch control's first code, waiting for its switch (sim_control.h); 0: none.
    int touchArmed = 0;
    // A temperature sensor's (module_types.h).
    ClimateState climate;
};

// A completed program sequence: store `payload` in `slot` of the module at `module`; for a
// module with paged memory `slot` is the position (0..255) on `page` (0..127).
struct SlotWrite {
    ModuleAddress module;
    int slot = 0;
    bus::Telegram payload;
    int page = 0;

    friend bool operator==(const SlotWrite&, const SlotWrite&) = default;
};

// Recognises program sequences in the telegrams of one sender:
//   (A, 0xF0 + G)   arms the module at A/G,
//   (b0, b1)        the next telegram, whatever it is, is the payload,
//   (slot, 0x00)    the telegram after that stores the payload in the slot (0..127).
// Every module watches the stream on its own, as modules on a wire do: a payload that is itself
// a Program telegram arms the module it names as well. The third telegram must have byte 1 = 0
// and byte 0 below 128; otherwise the sequence is dropped and nothing is stored. A Program
// telegram to a module that is already in the middle of a sequence starts that module's
// sequence again, so a sequence cut short (a lost telegram) never swallows the next one.
//
// A module with paged memory (the graphic panel, at its own address and, for its bank 1, the
// next one) takes its sequences whole: the payload is the next telegram whatever it is (a
// picture's word may equal its own Program telegram; it arms nothing), and the third is
// (position 0..255, page 0..127). Neither is a command: the third of a sequence to page 16 or
// further reads as one ((5, 54) would be "Set 6 5").
//
// One recogniser follows one sender (a client of the virtual bus). Telegrams of other senders
// never step into its sequences: a module on a real wire would take whatever comes next, but
// the simulator can tell its clients apart, so two tools programming at once, or the simulated
// traffic, never corrupt each other's slots.
class ProgramRecogniser {
public:
    // Steps every armed module on and returns the writes this telegram completes (at most one
    // register in practice: only a module armed two telegrams ago can complete now). `paged`
    // tells the modules with paged memory, `oldest` the older input modules that take the
    // oldest three-telegram form (none when not given).
    using PagedTest = bool (*)(const void* context, ModuleAddress at);
    QList<SlotWrite> feed(bus::Telegram telegram, PagedTest paged = nullptr,
                          const void* context = nullptr, PagedTest oldest = nullptr);
    // The modules currently in the middle of a sequence (at most three).
    int armedCount() const { return static_cast<int>(m_armed.size()); }
    // The telegram last fed is the stored telegram of a sequence, or the place of a paged
    // one: data, not a command.
    bool lastWasPayload() const { return m_lastWasPayload; }

private:
    struct Armed {
        ModuleAddress module;
        std::optional<bus::Telegram> payload;
        bool paged = false;
    };
    QList<Armed> m_armed;
    bool m_lastWasPayload = false;
};

// What a module is asked: a data-select (code, 0xE0) then (A, 0xD0 + G); a misc-select (code,
// 0x40) then (A, 0xD0 + G); or a single command telegram (A, f * 16 + G) for Set, Reset,
// Toggle, Status, Timer or Dimmer.
struct Request {
    enum class Kind { DataSelect, MiscSelect, Command };
    Kind kind = Kind::Command;
    int code = 0;                                 // the select code; 0 for a command
    bus::Function function = bus::Function::Null; // the command's function; Select for selects
    // The telegram the sender put on the bus just before the command: a Timer command takes a
    // Data telegram's value (a dimmer's level, a controller's channel or loop).
    std::optional<bus::Telegram> before;
    // The simulator's clock (ms) when the module heard the request.
    qint64 atMs = 0;
};

// Every module of the simulated bus, keyed by group and address, and what each sender is in the
// middle of. Pure logic: the network side (VirtualBus) hands it every telegram a client puts on
// the bus.
//
// Slot 1 holds a module's own address as the pair (A, 0xB0 + G): "initialise" writes it into
// slot 1 of the module at 0/0 (a fresh, unaddressed module), changing a member writes the new
// address into slot 1 of the module at its old address, and emptying writes the module's own
// address there. So when slot 1 receives a System pair (A', 0xB0 + G') that names another
// address, the module moves to A'/G' with its slots:
// - a module already at A'/G' is replaced (a bus cannot hold two modules at one address);
// - the name and version travel with the module, except that a module without them (one
//   created on demand, such as the fresh module initialise programs) takes the name and version
//   of the module it replaces: the project member that was waiting for its module;
// - the old address is free afterwards.
class VirtualModules {
public:
    VirtualModules();
    // The simulator's clock in milliseconds, which the clock modules run on (by default the
    // time since the modules were made); tests set their own.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }
    qint64 now() const { return m_clock(); }
    // Adds or replaces the module at its address.
    void add(const VirtualModule& module);
    const VirtualModule* find(ModuleAddress at) const;
    // In group/address order.
    QList<const VirtualModule*> all() const;
    int count() const { return static_cast<int>(m_modules.size()); }

    // Stores a slot, creating the module on demand, and moves it when slot 1 names another
    // address (see above). Returns true (every write is a change the state file records).
    bool apply(const SlotWrite& write);

    struct Heard {
        QList<SlotWrite> writes;      // the slot writes this telegram completed
        QList<bus::Telegram> replies; // what the addressed module answers, in order
        bool outputsChanged = false;  // an output module's contact moved
        bool stateChanged = false;    // a module's live state changed (blocking, state control)
        bool changed() const { return !writes.isEmpty() || outputsChanged || stateChanged; }
    };
    // A telegram that `sender` put on the bus: completes program sequences (and applies them),
    // lets the module it addresses act on it (a relay's contact, a push button pressed) and
    // collects what that module answers or sends (module_types.h). Set, Reset and Toggle a
    // pressed module sends reach the output modules they name; Set and Reset, from a client or
    // a pressed module, reach every module that watches the bus (blocking). The simulator's
    // state control (sim_control.h) sets a module's live state and is answered by nothing.
    Heard hear(int sender, bus::Telegram telegram);
    // A sender left: whatever it was in the middle of is dropped.
    void forgetSender(int sender);
    // The clock modules' timers that fired by now (clock_modules.h): their telegrams, to go on
    // the bus, and the output modules they name having followed.
    Heard tickClocks();
    int senderCount() const { return static_cast<int>(m_senders.size()); }

private:
    struct PendingState {
        ModuleAddress module;
        int code = 0;
    };
    struct SenderState {
        ProgramRecogniser programs;
        std::optional<bus::Telegram> previous;
        // The state code of the control's first misc-select, waiting for its value.
        std::optional<PendingState> pendingState;
    };
    VirtualModule& findOrCreate(ModuleAddress at);
    VirtualModule* findModule(ModuleAddress at);
    // The panel whose memory an address reaches, and the bank: its own address (bank 0), or
    // the next one where no module of its own is (bank 1). Null for another module.
    std::pair<VirtualModule*, int> pagedAt(ModuleAddress at);
    static bool isPaged(const void* modules, ModuleAddress at);
    // A module at that address that takes the oldest form (modules/old_input_module.h).
    static bool takesOldestForm(const void* modules, ModuleAddress at);
    // A command telegram a module sent (a press) reaching the output module it names; true
    // when the contact moved. What that module would send in turn is dropped: no chains.
    bool obey(bus::Telegram telegram);
    // A Set or Reset on the bus reaching every module that watches for it; true when a live
    // state changed.
    bool watch(bus::Telegram telegram);
    // A mood telegram (220..229, 0x80 + G) reaching every light module of group G; true when
    // a light changed.
    bool recallMood(bus::Telegram telegram);
    // The state control's misc-selects (sim_control.h); true when the request was one of them.
    bool takeStateControl(SenderState& sender, bus::Telegram telegram, const Request& request,
                          Heard& heard);
    std::optional<Request> requestIn(const SenderState& sender, bus::Telegram telegram) const;

    std::map<int, VirtualModule> m_modules; // by ModuleAddress::key()
    std::map<int, SenderState> m_senders;
    Clock m_clock;
};

} // namespace zvr::sim
