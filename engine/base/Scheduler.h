// Runs timed callbacks once a frame (the director calls update(dt)).
//
// Every callback belongs to a target (a node, or any object that owns it) and
// is known by a key that is unique per target. Scheduling a key that the
// target already uses replaces the old entry.
//
// Order within one update:
//   1. update entries (scheduleUpdate), lowest priority first, then in the
//      order they were scheduled;
//   2. per-frame callbacks (interval 0, no delay, repeating forever), in the
//      order they were scheduled;
//   3. every other timer (intervals, delays, counted repeats, one-shots), in
//      the order they were scheduled.
// A callback scheduled during an update first runs in the next update. A
// callback unscheduled during an update (itself included) is never called
// again, not even later in the same update. Paused targets are skipped and
// their timers do not advance.
//
// Times are in seconds. A timer due within a microsecond counts as due, so
// that a 1-second timer fed 1/60-second frames fires on exactly the 60th.
// A timer whose interval is shorter than a frame fires as many times in that
// frame as its interval fits, each call handed the interval (the first call
// after a delay, the delay); the rest of the frame's time carries over. So a
// 0.01-second timer runs 100 times a second at any frame rate. A callback that
// unschedules its own key, or pauses its target, ends the run of calls.
//
// The scheduler does not retain targets; a Ref target is retained only while
// its own callback runs. Owners must unschedule their callbacks before they
// are destroyed (Node does this in cleanup() and in its destructor).
#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

using SchedulerCallback = std::function<void(float dt)>;

class Scheduler : public Ref {
public:
    // `repeat` counts extra runs after the first; this value means "forever".
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;

    // Starts with room for kReservedEntries timers and as many spare
    // entries (each with room for a kReservedKeyLength-character key), so
    // that play with no more timers than that at once allocates nothing.
    static constexpr size_t kReservedEntries = 64;
    static constexpr size_t kReservedKeyLength = 31;
    Scheduler();
    ~Scheduler() override;

    // `owner` (optional) is retained while the callback runs, so that the
    // callback may remove its own node from the scene safely.
    void schedule(SchedulerCallback callback, void* target, float intervalSeconds, unsigned int repeat,
                  float delaySeconds, bool paused, const std::string& key, Ref* owner = nullptr);
    void schedule(SchedulerCallback callback, void* target, float intervalSeconds, bool paused,
                  const std::string& key, Ref* owner = nullptr);
    // A per-frame update for `target` (one per target; a second call changes nothing).
    void scheduleUpdate(SchedulerCallback update, void* target, int priority, bool paused, Ref* owner = nullptr);

    void unschedule(const std::string& key, void* target);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    bool isScheduled(const std::string& key, void* target) const;
    bool isUpdateScheduled(void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Advances every timer by dt seconds and runs those that are due.
    void update(float dt);

    // Live entries (updates and timers), for tests and dumps.
    size_t getEntryCount() const;

private:
    enum class Kind { UPDATE, PER_FRAME, TIMER };
    struct Entry {
        Kind kind = Kind::TIMER;
        void* target = nullptr;
        Ref* owner = nullptr;
        std::string key;
        SchedulerCallback callback;
        int priority = 0;
        double interval = 0.0;
        double delay = 0.0;
        unsigned int repeat = REPEAT_FOREVER;
        unsigned int runs = 0;
        double elapsed = 0.0;
        bool started = false;  // the delay (if any) has passed
        bool removed = false;
        bool fresh = true;     // added during the current update
    };

    Entry* findLive(void* target, Kind kindFilter, const std::string* key);
    const Entry* findLive(void* target, Kind kindFilter, const std::string* key) const;
    // Entries come from and go back to a list of spare ones, so that timers
    // set again and again (a frame's worth of play) allocate nothing.
    Entry* newEntry();
    void recycle(Entry* entry);
    void add(Entry* entry);
    void markRemoved(Entry& entry);
    void runEntry(Entry& entry, float dt);
    void call(Entry& entry, float dt);
    void purge();

    std::vector<Entry*> _entries;  // owned; removed entries are dropped at a safe point
    std::vector<Entry*> _spare;    // owned, unused
    std::vector<void*> _pausedTargets;  // sorted
    int _updating = 0;
    // The outermost update's snapshot lists, kept between frames so that a
    // frame allocates nothing once they have grown to the number of entries.
    std::vector<Entry*> _updates, _perFrame, _timers;
};

}  // namespace engine
