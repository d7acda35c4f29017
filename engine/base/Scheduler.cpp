#include "engine/base/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Absorbs float rounding in accumulated frame times (see the header).
constexpr double DUE_TOLERANCE_SECONDS = 1e-6;
}  // namespace

Scheduler::Scheduler() {
    for (auto* list : {&_entries, &_spare, &_updates, &_perFrame, &_timers}) list->reserve(kReservedEntries);
    for (size_t i = 0; i < kReservedEntries; ++i) {
        auto* entry = new Entry();
        entry->key.reserve(kReservedKeyLength);
        _spare.push_back(entry);
    }
}

Scheduler::~Scheduler() {
    for (Entry* entry : _entries) delete entry;
    for (Entry* entry : _spare) delete entry;
}

Scheduler::Entry* Scheduler::newEntry() {
    if (_spare.empty()) {
        auto* entry = new Entry();
        entry->key.reserve(kReservedKeyLength);
        return entry;
    }
    Entry* entry = _spare.back();
    _spare.pop_back();
    return entry;
}

void Scheduler::recycle(Entry* entry) {
    // Everything back to a new entry's state, the callback (and what it
    // holds) let go now, as deleting the entry did; the key keeps its storage.
    std::string key = std::move(entry->key);
    key.clear();
    *entry = Entry();
    entry->key = std::move(key);
    _spare.push_back(entry);
}

void Scheduler::schedule(SchedulerCallback callback, void* target, float intervalSeconds, unsigned int repeat,
                         float delaySeconds, bool paused, const std::string& key, Ref* owner) {
    if (!callback || !target) return;
    if (Entry* old = findLive(target, Kind::TIMER, &key)) markRemoved(*old);
    if (Entry* old = findLive(target, Kind::PER_FRAME, &key)) markRemoved(*old);
    Entry* entry = newEntry();
    entry->interval = std::max(0.0f, intervalSeconds);
    entry->delay = std::max(0.0f, delaySeconds);
    entry->repeat = repeat;
    entry->kind = (entry->interval == 0.0 && entry->delay == 0.0 && repeat == REPEAT_FOREVER) ? Kind::PER_FRAME
                                                                                                : Kind::TIMER;
    entry->target = target;
    entry->owner = owner;
    entry->key = key;
    entry->callback = std::move(callback);
    add(entry);
    if (paused) pauseTarget(target);
}

void Scheduler::schedule(SchedulerCallback callback, void* target, float intervalSeconds, bool paused,
                         const std::string& key, Ref* owner) {
    schedule(std::move(callback), target, intervalSeconds, REPEAT_FOREVER, 0.0f, paused, key, owner);
}

void Scheduler::scheduleUpdate(SchedulerCallback update, void* target, int priority, bool paused, Ref* owner) {
    if (!update || !target) return;
    if (!findLive(target, Kind::UPDATE, nullptr)) {
        Entry* entry = newEntry();
        entry->kind = Kind::UPDATE;
        entry->target = target;
        entry->owner = owner;
        entry->priority = priority;
        entry->callback = std::move(update);
        add(entry);
    }
    if (paused) pauseTarget(target);
}

void Scheduler::add(Entry* entry) {
    entry->fresh = _updating > 0;
    _entries.push_back(entry);
}

void Scheduler::markRemoved(Entry& entry) {
    entry.removed = true;
    if (_updating == 0) purge();
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (Entry* entry : _entries) {
        if (!entry->removed && entry->target == target && entry->kind != Kind::UPDATE && entry->key == key) {
            entry->removed = true;
        }
    }
    if (_updating == 0) purge();
}

void Scheduler::unscheduleUpdate(void* target) {
    if (Entry* entry = findLive(target, Kind::UPDATE, nullptr)) markRemoved(*entry);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (Entry* entry : _entries) {
        if (entry->target == target) entry->removed = true;
    }
    resumeTarget(target);
    if (_updating == 0) purge();
}

void Scheduler::unscheduleAll() {
    for (Entry* entry : _entries) entry->removed = true;
    _pausedTargets.clear();
    if (_updating == 0) purge();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return findLive(target, Kind::TIMER, &key) || findLive(target, Kind::PER_FRAME, &key);
}

bool Scheduler::isUpdateScheduled(void* target) const { return findLive(target, Kind::UPDATE, nullptr) != nullptr; }

void Scheduler::pauseTarget(void* target) {
    auto at = std::lower_bound(_pausedTargets.begin(), _pausedTargets.end(), target);
    if (at == _pausedTargets.end() || *at != target) _pausedTargets.insert(at, target);
}

void Scheduler::resumeTarget(void* target) {
    auto at = std::lower_bound(_pausedTargets.begin(), _pausedTargets.end(), target);
    if (at != _pausedTargets.end() && *at == target) _pausedTargets.erase(at);
}

bool Scheduler::isTargetPaused(void* target) const {
    return std::binary_search(_pausedTargets.begin(), _pausedTargets.end(), target);
}

size_t Scheduler::getEntryCount() const {
    return static_cast<size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry* e) { return !e->removed; }));
}

Scheduler::Entry* Scheduler::findLive(void* target, Kind kind, const std::string* key) {
    for (Entry* entry : _entries) {
        if (!entry->removed && entry->target == target && entry->kind == kind && (!key || entry->key == *key)) {
            return entry;
        }
    }
    return nullptr;
}

const Scheduler::Entry* Scheduler::findLive(void* target, Kind kind, const std::string* key) const {
    return const_cast<Scheduler*>(this)->findLive(target, kind, key);
}

void Scheduler::update(float dt) {
    ++_updating;
    for (Entry* entry : _entries) entry->fresh = false;

    // Entries may be appended while we run; index into a snapshot of the
    // pointers taken now, which stay valid because removal only marks. An
    // update run from inside another takes lists of its own.
    std::vector<Entry*> nestedUpdates, nestedPerFrame, nestedTimers;
    const bool outermost = _updating == 1;
    std::vector<Entry*>& updates = outermost ? _updates : nestedUpdates;
    std::vector<Entry*>& perFrame = outermost ? _perFrame : nestedPerFrame;
    std::vector<Entry*>& timers = outermost ? _timers : nestedTimers;
    updates.clear();
    perFrame.clear();
    timers.clear();
    for (Entry* entry : _entries) {
        if (entry->removed) continue;
        switch (entry->kind) {
            case Kind::UPDATE: updates.push_back(entry); break;
            case Kind::PER_FRAME: perFrame.push_back(entry); break;
            case Kind::TIMER: timers.push_back(entry); break;
        }
    }
    // Lowest priority first, equals in scheduling order: an insertion sort,
    // stable and without the scratch buffer std::stable_sort would allocate.
    for (size_t i = 1; i < updates.size(); ++i) {
        Entry* entry = updates[i];
        size_t j = i;
        for (; j > 0 && updates[j - 1]->priority > entry->priority; --j) updates[j] = updates[j - 1];
        updates[j] = entry;
    }

    for (auto* list : {&updates, &perFrame, &timers}) {
        for (Entry* entry : *list) {
            if (entry->removed || entry->fresh || isTargetPaused(entry->target)) continue;
            runEntry(*entry, dt);
        }
    }
    if (outermost) {
        // No stale pointers outlive the frame.
        updates.clear();
        perFrame.clear();
        timers.clear();
    }
    --_updating;
    if (_updating == 0) purge();
}

void Scheduler::runEntry(Entry& entry, float dt) {
    if (entry.kind != Kind::TIMER) {
        call(entry, dt);
        return;
    }
    entry.elapsed += dt;
    // A timer whose interval fits several times into this frame runs that
    // many times, each handed the time it stands for (its delay first, then
    // its interval); what is left over carries on to the next frame. A timer
    // without an interval (a one-shot, or a counted per-frame repeat) runs
    // once a frame with all the time gathered.
    while (!entry.removed && !isTargetPaused(entry.target)) {
        const double due = entry.started ? entry.interval : (entry.delay > 0.0 ? entry.delay : entry.interval);
        if (entry.elapsed + DUE_TOLERANCE_SECONDS < due) return;
        const bool onePerFrame = due <= 0.0;
        const double share = onePerFrame ? entry.elapsed : due;
        entry.elapsed = onePerFrame ? 0.0 : std::max(0.0, entry.elapsed - due);
        entry.started = true;
        ++entry.runs;
        if (entry.repeat != REPEAT_FOREVER && entry.runs > entry.repeat) entry.removed = true;
        call(entry, static_cast<float>(share));
        if (onePerFrame || entry.interval <= 0.0) return;
    }
}

void Scheduler::call(Entry& entry, float dt) {
    // Entries are only marked during an update, never freed or reassigned, so
    // the callback stays valid even if it unschedules itself. The owner is
    // held so that the callback may remove its own node.
    Ref* owner = entry.owner;
    if (owner) owner->retain();
    entry.callback(dt);
    if (owner) owner->release();
}

void Scheduler::purge() {
    // Compacted in place, in order: a frame with nothing removed allocates nothing.
    size_t kept = 0;
    for (Entry* entry : _entries) {
        if (entry->removed) {
            recycle(entry);
        } else {
            _entries[kept++] = entry;
        }
    }
    _entries.resize(kept);
}

}  // namespace engine
