// server/rate_limit.h — per-address token buckets for the score server: how many writes, and how many log
// lines about refused requests, one client address may cost. Time is passed in, so tests drive it.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace score {

using FrontClock = std::chrono::steady_clock;

class RateLimiter {
public:
    /// Each address may spend `perMinute` at once and earns them back evenly over a minute. At most
    /// `maxAddresses` are remembered; past that, new addresses share one bucket.
    RateLimiter(int perMinute, std::size_t maxAddresses = 100000);
    /// Spends one from `address`'s bucket; false when it is empty.
    [[nodiscard]] bool allow(std::string_view address, FrontClock::time_point now);

private:
    struct Bucket {
        double tokens = 0;
        FrontClock::time_point updated;
    };
    void refill(Bucket& b, FrontClock::time_point now) const;
    void forgetFull(FrontClock::time_point now);
    double capacity_;
    double perSecond_;
    std::size_t maxAddresses_;
    std::unordered_map<std::string, Bucket> buckets_;
    Bucket shared_;
    bool sharedStarted_ = false;
};

/// Decides which refusal lines are written: a few per address per minute, and a ceiling for all addresses
/// together; the lines left out are counted and summed up in one line at most once a minute.
class RefusalLog {
public:
    RefusalLog(int perAddressPerMinute, int totalPerMinute);
    /// True when the line about a refusal from `address` should be written.
    [[nodiscard]] bool admit(std::string_view address, FrontClock::time_point now);
    /// The summary of the lines left out, when there are some and a minute passed since the last one (or
    /// `force`); empty otherwise.
    [[nodiscard]] std::string summary(FrontClock::time_point now, bool force = false);

private:
    RateLimiter perAddress_;
    RateLimiter total_;
    std::int64_t suppressed_ = 0;
    FrontClock::time_point lastSummary_;
    bool summarised_ = false;
};

} // namespace score
