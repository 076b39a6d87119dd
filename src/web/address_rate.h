#pragma once

// A rate per client address: each address has a bucket of `burst` that fills at `perSecond`;
// a thing done takes one from its address's bucket, or is over the rate when it is empty.
// The addresses kept are bounded: the full buckets (addresses quiet for a while) are dropped
// first, and should that not make room, all are.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace web {

class AddressRate {
public:
    using Clock = std::chrono::steady_clock;

    AddressRate(double perSecond, double burst, std::size_t maxAddresses = 4096)
        : perSecond_(perSecond), burst_(burst), maxAddresses_(maxAddresses) {}

    // True when `address` is within its rate at `now` (and one is taken), false when over it.
    bool take(std::string_view address, Clock::time_point now);

private:
    struct Bucket {
        double level;
        Clock::time_point at;
    };
    double fill(const Bucket& bucket, Clock::time_point now) const;

    double perSecond_;
    double burst_;
    std::size_t maxAddresses_;
    std::unordered_map<std::string, Bucket> buckets_;  // unguarded: an AddressRate is one thread's
};

}  // namespace web
