/*
 * Runs coroutines as stacks of nested frames, resumed from two kinds of phase. start() runs a
 * routine straight to its first wait; after that resumePhase() asks due() whether the wait is over
 * and lets advance() drive the top frame until it waits again, finishes or fails. Stopping an
 * entry that is executing only marks it, and dead entries are erased by compact() once no phase is
 * walking the list.
 */
#include "engine/core/routine.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

#include <algorithm>
#include <string>

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        // Emptying the other side leaves a single owner, so the frame is destroyed only once.
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::ScaledSeconds;
    // An absolute deadline on the scaled clock: 1.5 seconds asked for at time 12 is due at 13.5.
    h.promise().until = Time::time() + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::RealSeconds;
    h.promise().until = Time::realtimeSinceStartup() + seconds;
}

struct RoutineScheduler::Entry {
    RoutineId id;
    const void* owner = nullptr;
    std::vector<Routine::Handle> stack; // bottom is the started routine, top the running nested one
    std::uint64_t frame = 0;            // frame of the last suspension
    std::uint64_t phase = 0;            // resume phase during which it last suspended
    bool stopped = false;
    bool running = false;
};

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) destroy(*e);
}

RoutineId RoutineScheduler::start(const void* owner, Routine routine) {
    if (!routine.valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = RoutineId{nextId_++};
    entry->owner = owner;
    entry->stack.push_back(routine.release());
    // The entry lives on the heap, so this reference survives entries_ growing when the routine
    // starts others during advance().
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    advance(e);
    const RoutineId id = e.id;
    // A routine that finished, failed or was stopped before its first wait yields the empty id, as
    // nothing is left to resume.
    if (e.stack.empty() || e.stopped) {
        destroy(e);
        compact();
        return {};
    }
    return id;
}

void RoutineScheduler::advance(Entry& e) {
    e.running = true;
    while (!e.stack.empty() && !e.stopped) {
        Routine::Handle top = e.stack.back();
        // Cleared first so an old wait can't carry over; a suspension that sets none stays None,
        // which due() accepts from the next frame on.
        top.promise().wait = RoutineWait::None;
        top.resume();
        if (top.done()) {
            if (auto error = top.promise().error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& ex) {
                    logError(std::string("Routine failed: ") + ex.what());
                } catch (...) {
                    logError("Routine failed with an unknown error");
                }
                e.stopped = true; // a failure ends the whole nested chain
                break;
            }
            top.destroy();
            e.stack.pop_back();
            continue; // resume the parent at once
        }
        // Taking the child out of the promise keeps it from being pushed again when the parent
        // next suspends.
        if (auto child = std::exchange(top.promise().child, {})) {
            e.stack.push_back(child);
            continue; // run the nested routine at once
        }
        e.frame = Time::frameCount();
        e.phase = phase_;
        break;
    }
    e.running = false;
}

bool RoutineScheduler::due(const Entry& e, bool endOfFrame) const {
    if (e.stopped || e.running || e.stack.empty()) return false;
    const auto& p = e.stack.back().promise();
    // This wait needs a later phase, not a later frame: suspended during phase 5, a routine can
    // resume in phase 6 of the same frame.
    if (endOfFrame) return p.wait == RoutineWait::EndOfFrame && e.phase < phase_;
    if (Time::frameCount() <= e.frame) return false; // waits last at least until the next frame
    switch (p.wait) {
    case RoutineWait::None:
    case RoutineWait::NextFrame: return true;
    case RoutineWait::ScaledSeconds: return Time::time() >= p.until;
    case RoutineWait::RealSeconds: return Time::realtimeSinceStartup() >= p.until;
    // An empty predicate counts as already met.
    case RoutineWait::Until: return !p.predicate || p.predicate();
    case RoutineWait::EndOfFrame: return false;
    }
    return false;
}

void RoutineScheduler::resumePhase(bool endOfFrame) {
    ++phase_;
    ++running_;
    const std::size_t count = entries_.size(); // routines started now were already run once
    // Walks by index because a routine started inside advance() can reallocate entries_; positions
    // don't shift, since running_ holds compact() back.
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (due(e, endOfFrame)) advance(e);
        // Also frees entries stopped by their own code, which destroy() could only mark at the
        // time.
        if (e.stack.empty() || e.stopped) destroy(e);
    }
    --running_;
    compact();
}

void RoutineScheduler::resumeAfterUpdate() { resumePhase(false); }
void RoutineScheduler::resumeEndOfFrame() { resumePhase(true); }

void RoutineScheduler::destroy(Entry& e) {
    e.stopped = true;
    if (e.running) return; // its frame is on the call stack; the resume loop ends it
    while (!e.stack.empty()) {
        // Nested frames go before the parents that wait on them.
        e.stack.back().destroy();
        e.stack.pop_back();
    }
}

void RoutineScheduler::compact() {
    if (running_ > 0) return;
    std::erase_if(entries_, [](const auto& e) { return e->stopped && !e->running && e->stack.empty(); });
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& e : entries_)
        if (e->id == id) destroy(*e);
    compact();
}

void RoutineScheduler::stopAll(const void* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) destroy(*e);
    compact();
}

void RoutineScheduler::stopEverything() {
    for (auto& e : entries_) destroy(*e);
    compact();
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    for (const auto& e : entries_)
        if (e->id == id) return !e->stopped && !e->stack.empty();
    return false;
}

int RoutineScheduler::countOf(const void* owner) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->owner == owner && !e->stopped && !e->stack.empty();
    }));
}

int RoutineScheduler::count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [](const auto& e) { return !e->stopped && !e->stack.empty(); }));
}

} // namespace engine
