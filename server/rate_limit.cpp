// server/rate_limit.cpp — token buckets keyed by address text, kept bounded in memory.
#include "server/rate_limit.h"

#include <algorithm>

namespace score {

// Buckets refill lazily: no timer runs, and a bucket catches up from its last update when it is
// next looked at. RateLimiter::allow finds or makes the address's bucket, refills it and spends
// one token; RefusalLog puts two limiters in a row and counts what they turn away until summary
// reports it. Nothing here locks, so threads sharing an object must take turns.
RateLimiter::RateLimiter(int perMinute, std::size_t maxAddresses)
    : capacity_(std::max(1, perMinute)), perSecond_(std::max(1, perMinute) / 60.0),
      maxAddresses_(std::max<std::size_t>(1, maxAddresses)) {}

void RateLimiter::refill(Bucket& b, FrontClock::time_point now) const {
    // An earlier or equal time changes nothing, so no span is paid twice. With perMinute 30 the
    // rate is 0.5 a second: 10 seconds add 5 tokens, capped at 30.
    if (now > b.updated) {
        const double seconds = std::chrono::duration<double>(now - b.updated).count();
        b.tokens = std::min(capacity_, b.tokens + seconds * perSecond_);
        b.updated = now;
    }
}

// A bucket that filled up again says nothing a fresh one would not.
void RateLimiter::forgetFull(FrontClock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        refill(it->second, now);
        it = it->second.tokens >= capacity_ ? buckets_.erase(it) : std::next(it);
    }
}

bool RateLimiter::allow(std::string_view address, FrontClock::time_point now) {
    const std::string key(address);
    auto it = buckets_.find(key);
    Bucket* bucket = nullptr;
    if (it != buckets_.end()) {
        bucket = &it->second;
    } else {
        if (buckets_.size() >= maxAddresses_) forgetFull(now);
        if (buckets_.size() < maxAddresses_) {
            bucket = &buckets_.emplace(key, Bucket{capacity_, now}).first->second;
        } else {
            if (!sharedStarted_) shared_ = Bucket{capacity_, now};
            sharedStarted_ = true;
            bucket = &shared_;
        }
    }
    refill(*bucket, now);
    if (bucket->tokens < 1.0) return false;
    bucket->tokens -= 1.0;
    return true;
}

RefusalLog::RefusalLog(int perAddressPerMinute, int totalPerMinute)
    : perAddress_(perAddressPerMinute), total_(totalPerMinute) {}

bool RefusalLog::admit(std::string_view address, FrontClock::time_point now) {
    // The total is charged only for lines the address's own bucket let through, so one noisy
    // address cannot use up the ceiling for the rest.
    if (perAddress_.allow(address, now) && total_.allow("", now)) return true;
    ++suppressed_;
    return false;
}

std::string RefusalLog::summary(FrontClock::time_point now, bool force) {
    if (!summarised_) {
        lastSummary_ = now;
        summarised_ = true;
    }
    if (suppressed_ == 0 || (!force && now - lastSummary_ < std::chrono::minutes(1))) return {};
    std::string line = "score-server: " + std::to_string(suppressed_) +
                             " more refused requests not logged (too many from the same addresses)";
    suppressed_ = 0;
    lastSummary_ = now;
    return line;
}

} // namespace score
