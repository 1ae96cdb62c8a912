/*
 * Keeps delayed calls in one list and fires the due ones from run(), ordered by due time and then
 * by scheduling order. Cancelling only clears an entry's live flag; run() erases dead entries at
 * the end of its pass. Until then positions in the list stay fixed, so the indices gathered at the
 * start hold even when a call schedules or cancels others.
 */
#include "engine/core/invoke.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

#include <algorithm>

namespace engine {

void InvokeScheduler::invoke(const void* owner, std::string name, float delay, std::function<void()> call) {
    entries_.push_back({owner, std::move(name), Time::time() + std::max(delay, 0.0f), 0, std::move(call),
                        nextOrder_++});
}

void InvokeScheduler::invokeRepeating(const void* owner, std::string name, float delay, float rate,
                                      std::function<void()> call) {
    // Rate 0 is the stored mark of a single call, so negative rates are folded into it.
    if (rate <= 0) {
        logWarning("InvokeRepeating '" + name + "' needs a positive rate; it runs once");
        rate = 0;
    }
    entries_.push_back({owner, std::move(name), Time::time() + std::max(delay, 0.0f), rate, std::move(call),
                        nextOrder_++});
}

void InvokeScheduler::cancel(const void* owner, std::string_view name) {
    for (auto& e : entries_)
        if (e.owner == owner && e.name == name) e.live = false;
}

void InvokeScheduler::cancelAll(const void* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.live = false;
}

bool InvokeScheduler::isInvoking(const void* owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.live && e.owner == owner && e.name == name; });
}

bool InvokeScheduler::isInvoking(const void* owner) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.live && e.owner == owner; });
}

void InvokeScheduler::run() {
    // A call that re-enters run() returns here, because a nested pass would overwrite the index
    // list being walked.
    if (running_) return;
    running_ = true;
    const double now = Time::time();
    dueScratch_.clear();
    // Entries added during the pass are not in this list, so even a zero delay waits for the next
    // run().
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].live && entries_[i].due <= now) dueScratch_.push_back(i);
    std::sort(dueScratch_.begin(), dueScratch_.end(), [&](std::size_t a, std::size_t b) {
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    for (std::size_t index : dueScratch_) {
        if (!entries_[index].live) continue; // cancelled by an earlier call of this pass
        Entry& e = entries_[index];
        if (e.rate > 0) {
            e.due += e.rate;
            // With rate 0.5 and due 1.0, a pass at 1.2 moves due to 1.5; a pass at 1.8 would also
            // give 1.5, already past, so due becomes 2.3.
            if (e.due <= now) e.due = now + e.rate; // do not replay missed repeats
        } else {
            // Cleared before the call, so isInvoking() no longer counts this entry while it runs,
            // and a rescheduling under the same name is a separate entry.
            e.live = false;
        }
        // The call may schedule new entries and so move the vector: call a copy.
        std::function<void()> call = e.rate > 0 ? e.call : std::move(e.call);
        if (call) call();
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    running_ = false;
}

} // namespace engine
