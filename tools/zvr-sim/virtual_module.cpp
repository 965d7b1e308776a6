/*
 * Implements the virtual modules' side of the bus. Each telegram goes through hear, which keeps
 * one SenderState per sender: its ProgramRecogniser turns program sequences into SlotWrites, which
 * apply stores, possibly moving a module when slot 1 names a new address. Telegrams that are not
 * payload become a Request built from the previous telegram of that sender. The request may be
 * taken by the state control; otherwise it reaches watchers, mood recall and the addressed
 * module's type hooks. All modules share one map keyed by ModuleAddress::key() and one millisecond
 * clock.
 */
#include "virtual_module.h"

#include "bus/sim_control.h"
#include "light_modules.h"
#include "module_types.h"
#include "modules/old_input_module.h"
#include "panel/panel_memory.h"

#include <QElapsedTimer>

#include <memory>
#include <utility>

using namespace zvr::bus;

namespace zvr::sim {

namespace {

bool isProgram(Telegram t) {
    return t.function() == Function::Program;
}

// Byte 0 is the module's address; the group comes from the telegram's second byte.
ModuleAddress addressOf(Telegram t) {
    return {t.group(), t.byte0};
}

} // namespace

// Builds a fresh armed list from the old one. Any entry not appended to `still` is dropped when
// m_armed is replaced at the end.
QList<SlotWrite> ProgramRecogniser::feed(Telegram telegram, PagedTest paged, const void* context,
                                         PagedTest oldest) {
    m_lastWasPayload = false;
    if (m_armed.isEmpty() && !isProgram(telegram))
        return {}; // the common case: nothing armed, nothing to arm
    QList<SlotWrite> done;
    QList<Armed> still;
    bool data = false; // taken whole by a paged sequence: it arms nothing
    for (const Armed& armed : m_armed) {
        // Second telegram of a paged sequence: taken as payload whatever it is. `data` then keeps
        // a Program telegram here from arming anything.
        if (armed.paged && !armed.payload) {
            still.append({armed.module, telegram, true});
            data = true;
            continue;
        }
        if (armed.paged) {
            // Third of a paged sequence: byte 0 is the position and byte 1 the page. A byte 1 of
            // 128 or more drops the sequence without marking the telegram as data.
            if (telegram.byte1 < 128) {
                done.append({armed.module, telegram.byte0, *armed.payload, telegram.byte1});
                data = true;
            }
            continue;
        }
        // The old entry is dropped. It is armed again at the end unless a paged sequence took this
        // telegram as data.
        if (isProgram(telegram) && addressOf(telegram) == armed.module)
            continue; // armed again below: a new sequence for this module starts
        // Only asked on the third telegram. It needs both the `oldest` test and a register mapping
        // for this telegram, checked at the register's group and the armed module's address.
        const auto oldestForm = [&]() -> std::optional<modules::OldestFormRegister> {
            if (!oldest)
                return std::nullopt;
            const auto reg = modules::oldestFormRegister(armed.module.group, telegram);
            if (reg && oldest(context, {reg->group, armed.module.address}))
                return reg;
            return std::nullopt;
        };
        // Second telegram: kept as payload and marked as data, so hear does not treat it as a
        // command.
        if (!armed.payload) {
            still.append({armed.module, telegram, false});
            m_lastWasPayload = true;
        } else if (const auto reg = oldestForm()) {
            // The first telegram named the contact where the group goes; the third names the
            // group and the register, and is itself the edge the module keeps.
            const ModuleAddress at{reg->group, armed.module.address};
            done.append({at, reg->slot, *armed.payload});
            done.append({at, reg->slot + 1, telegram});
            m_lastWasPayload = true;
        } else if (telegram.byte1 == 0 && telegram.byte0 < kSlotCount) {
            done.append({armed.module, telegram.byte0, *armed.payload});
        }
        // Otherwise the third telegram is no slot number: the sequence is dropped.
    }
    if (data)
        m_lastWasPayload = true;
    // A Program telegram arms its module. Whether that module is paged is decided now, at arm
    // time.
    if (isProgram(telegram) && !data) {
        const ModuleAddress at = addressOf(telegram);
        still.append({at, std::nullopt, paged && paged(context, at)});
    }
    m_armed = std::move(still);
    return done;
}

VirtualModules::VirtualModules() {
    // Held in a shared_ptr so the lambda stays copyable inside std::function. The clock counts
    // from construction.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    m_clock = [started] { return started->elapsed(); };
}

void VirtualModules::add(const VirtualModule& module) {
    m_modules[module.at.key()] = module;
}

const VirtualModule* VirtualModules::find(ModuleAddress at) const {
    const auto it = m_modules.find(at.key());
    return it == m_modules.end() ? nullptr : &it->second;
}

QList<const VirtualModule*> VirtualModules::all() const {
    QList<const VirtualModule*> out;
    out.reserve(count());
    for (const auto& [key, module] : m_modules)
        out.append(&module);
    return out;
}

VirtualModule& VirtualModules::findOrCreate(ModuleAddress at) {
    // try_emplace default-constructs a missing module, so only a new one needs its address set.
    auto [it, created] = m_modules.try_emplace(at.key());
    if (created)
        it->second.at = at;
    return it->second;
}

// For example, with a paged panel at 3/10 and no module at 3/11, address 3/11 gives the panel with
// bank 1. An unpaged module at the address itself, or address 0, gives null.
std::pair<VirtualModule*, int> VirtualModules::pagedAt(ModuleAddress at) {
    const auto paged = [](const VirtualModule* m) {
        const ModuleType* type = m ? moduleTypeOf(m->version) : nullptr;
        return type && type->paged;
    };
    VirtualModule* own = findModule(at);
    if (paged(own))
        return {own, 0};
    if (own || at.address == 0)
        return {nullptr, 0};
    VirtualModule* before = findModule({at.group, at.address - 1});
    return paged(before) ? std::pair{before, 1} : std::pair{nullptr, 0};
}

// Static trampolines so these fit the PagedTest function pointer; the context is the
// VirtualModules.
bool VirtualModules::takesOldestForm(const void* modules, ModuleAddress at) {
    const auto* self = static_cast<const VirtualModules*>(modules);
    const VirtualModule* m = self->find(at);
    return m && modules::legacyInputRule(m->version) == modules::LegacyInputRule::Oldest;
}

bool VirtualModules::isPaged(const void* modules, ModuleAddress at) {
    // pagedAt is non-const, so the const context is cast back.
    auto* self = const_cast<VirtualModules*>(static_cast<const VirtualModules*>(modules));
    return self->pagedAt(at).first != nullptr;
}

bool VirtualModules::apply(const SlotWrite& write) {
    // A paged owner keeps every write in `pages`. Only bank 0, page 0, slots below kSlotCount also
    // reach `memory`.
    if (const auto [owner, bank] = pagedAt(write.module); owner) {
        owner->pages[panel::pageKey(bank, write.page, write.slot)] = write.payload;
        if (bank != 0 || write.page != 0 || write.slot >= kSlotCount)
            return true;
        // Page 0 of bank 0 holds the panel's slots.
    } else if (write.page != 0 || write.slot >= kSlotCount) {
        return false; // a module without pages takes no such sequence
    }
    VirtualModule& module = findOrCreate(write.module);
    module.memory[static_cast<std::size_t>(write.slot)] = write.payload;
    // The type's stored hook learns the slot and the clock time of the write.
    if (const ModuleType* type = moduleTypeOf(module.version); type && type->stored)
        type->stored(module, write.slot, m_clock());
    const ModuleAddress named = addressOf(write.payload);
    // A move happens only for slot 1 holding a System telegram that names another address.
    if (write.slot != 1 || write.payload.function() != Function::System || named == module.at)
        return true;

    // Copied before erasing, because `module` refers into the map entry erase destroys.
    VirtualModule moved = module;
    m_modules.erase(module.at.key());
    moved.at = named;
    // A module without name and version inherits them from the module it replaces, which is then
    // overwritten.
    if (const auto it = m_modules.find(named.key());
        it != m_modules.end() && moved.name.isEmpty() && moved.version.isEmpty()) {
        moved.name = it->second.name;
        moved.version = it->second.version;
    }
    m_modules[named.key()] = std::move(moved);
    return true;
}

std::optional<Request> VirtualModules::requestIn(const SenderState& sender,
                                                 Telegram telegram) const {
    switch (telegram.function()) {
    case Function::Select:
        // A Select takes its kind and code from the sender's previous telegram: (code, 0xE0) gives
        // a data-select and (code, 0x40) a misc-select.
        if (sender.previous && sender.previous->byte1 == 0xE0)
            return Request{Request::Kind::DataSelect, sender.previous->byte0, Function::Select,
                           std::nullopt};
        if (sender.previous && sender.previous->byte1 == 0x40)
            return Request{Request::Kind::MiscSelect, sender.previous->byte0, Function::Select,
                           std::nullopt};
        return std::nullopt;
    case Function::Set:
    case Function::Reset:
    case Function::Toggle:
    case Function::Status:
    case Function::Timer:
    case Function::Dimmer:
        // Commands carry the previous telegram as `before`, for example a Data value for Timer.
        return Request{Request::Kind::Command, 0, telegram.function(), sender.previous};
    case Function::System:
        // A thermostat's direct set point: (v, 0x70), (v, 0xC0), then the System telegram that
        // names it.
        if (sender.previous && sender.previous->byte1 == 0xC0)
            return Request{Request::Kind::Command, 0, telegram.function(), sender.previous};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

VirtualModule* VirtualModules::findModule(ModuleAddress at) {
    const auto it = m_modules.find(at.key());
    return it == m_modules.end() ? nullptr : &it->second;
}

// Only Set, Reset and Toggle reach the module. The sequence act returns is ignored, so presses do
// not chain.
bool VirtualModules::obey(Telegram telegram) {
    const Function f = telegram.function();
    if (f != Function::Set && f != Function::Reset && f != Function::Toggle)
        return false;
    VirtualModule* module = findModule(addressOf(telegram));
    const ModuleType* type = module ? moduleTypeOf(module->version) : nullptr;
    if (!type || !type->act)
        return false;
    const bool before = module->output;
    const LightState lightBefore = module->light;
    type->act(*module, Request{Request::Kind::Command, 0, f, std::nullopt});
    return module->output != before || !(module->light == lightBefore);
}

bool VirtualModules::watch(Telegram telegram) {
    const Function f = telegram.function();
    if (f != Function::Set && f != Function::Reset)
        return false;
    bool changed = false;
    // Every module's watch hook runs, even after one has reported a change.
    for (auto& [key, module] : m_modules) {
        const ModuleType* type = moduleTypeOf(module.version);
        if (type && type->watch && type->watch(module, telegram))
            changed = true;
    }
    return changed;
}

bool VirtualModules::recallMood(Telegram telegram) {
    bool changed = false;
    for (auto& [key, module] : m_modules) {
        const ModuleType* type = moduleTypeOf(module.version);
        if (module.at.group == telegram.group() && type && type->mood &&
            type->mood(module, telegram))
            changed = true;
    }
    return changed;
}

bool VirtualModules::takeStateControl(SenderState& sender, Telegram telegram,
                                      const Request& request, Heard& heard) {
    if (request.kind != Request::Kind::MiscSelect)
        return false;
    const ModuleAddress at = addressOf(telegram);
    // A misc-select to another module abandons the pending code.
    if (sender.pendingState && sender.pendingState->module != at)
        sender.pendingState.reset();
    if (sender.pendingState) {
        // Second misc-select: its code is the value. The state changes only for a live code, and
        // stateChanged is set only when the stored value differs.
        const int code = std::exchange(sender.pendingState, std::nullopt)->code;
        VirtualModule* module = findModule(at);
        const ModuleType* type = module ? moduleTypeOf(module->version) : nullptr;
        if (type && isLiveCode(*type, code)) {
            const auto it = module->state.find(code);
            heard.stateChanged = it == module->state.end() || it->second != request.code;
            module->state[code] = request.code;
        }
        return true;
    }
    // First misc-select: only codes at or above kStateCodeBase arm the control. For example,
    // kStateCodeBase + 3 followed by 7 sets state[3] to 7.
    if (request.code < kStateCodeBase)
        return false;
    sender.pendingState = PendingState{at, request.code - kStateCodeBase};
    return true;
}

VirtualModules::Heard VirtualModules::hear(int sender, Telegram telegram) {
    SenderState& state = m_senders[sender];
    Heard heard;
    // Sequences are completed and applied before the telegram is read as a request, so a module
    // programmed by this telegram already has its new slots.
    heard.writes = state.programs.feed(telegram, &VirtualModules::isPaged, this,
                                       &VirtualModules::takesOldestForm);
    for (const SlotWrite& write : heard.writes)
        apply(write);

    // A telegram stored by a program sequence is not a command to the module it names.
    const bool payload = state.programs.lastWasPayload();
    std::optional<Request> request = payload ? std::nullopt : requestIn(state, telegram);
    if (request)
        request->atMs = m_clock();
    // The state control's value must follow its code at once: the value's own misc-select
    // prefix may come between, nothing else.
    const bool controlInPassing = request && request->kind == Request::Kind::MiscSelect;
    // A pending code survives only this telegram if it is a misc-select or its (code, 0x40)
    // prefix.
    if (state.pendingState && !controlInPassing && telegram.byte1 != 0x40)
        state.pendingState.reset();
    // The state control consumes the request: no watch, mood, act or answer follows, but
    // `previous` is still recorded.
    if (request && takeStateControl(state, telegram, *request, heard)) {
        state.previous = telegram;
        return heard;
    }
    if (!payload && watch(telegram))
        heard.stateChanged = true;
    if (!payload && isMoodTelegram(telegram) && recallMood(telegram))
        heard.stateChanged = true;
    if (request) {
        VirtualModule* module = findModule(addressOf(telegram));
        const ModuleType* type = module ? moduleTypeOf(module->version) : nullptr;
        if (type && type->act) {
            // Snapshots taken before act, to tell which kinds of state it changed.
            const bool before = module->output;
            const LightState lightBefore = module->light;
            const ZoneState zoneBefore = module->zone;
            const QString screenBefore = module->screen;
            const ClimateState climateBefore = module->climate;
            const Sequence sent = type->act(*module, *request);
            heard.outputsChanged = module->output != before;
            if (!(module->light == lightBefore) || !(module->zone == zoneBefore) ||
                module->screen != screenBefore || !(module->climate == climateBefore))
                heard.stateChanged = true;
            // Each telegram the module sends is added to the replies and immediately reaches its
            // output module and the watchers, in order.
            for (const Telegram t : sent) {
                heard.replies.append(t);
                if (obey(t))
                    heard.outputsChanged = true;
                if (watch(t))
                    heard.stateChanged = true;
            }
        }
        // The answer hook runs even when the type has no act hook.
        if (type && type->answer)
            heard.replies += type->answer(*module, *request);
    }
    // Remembered so the next telegram from this sender can pair with it as a select or a command's
    // `before`.
    state.previous = telegram;
    return heard;
}

void VirtualModules::forgetSender(int sender) {
    // Drops the sender's armed sequences, previous telegram and pending state code.
    m_senders.erase(sender);
}

VirtualModules::Heard VirtualModules::tickClocks() {
    Heard heard;
    // One clock reading serves every module in this pass. Writes stay empty; only replies and
    // change flags are filled.
    const qint64 now = m_clock();
    for (auto& [key, module] : m_modules) {
        const ModuleType* type = moduleTypeOf(module.version);
        if (!type || !type->tick)
            continue;
        for (const Telegram t : type->tick(module, now)) {
            heard.replies.append(t);
            if (obey(t))
                heard.outputsChanged = true;
            if (watch(t))
                heard.stateChanged = true;
        }
    }
    return heard;
}

} // namespace zvr::sim
