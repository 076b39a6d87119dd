#include "web/address_rate.h"

#include <algorithm>

namespace web {

double AddressRate::fill(const Bucket& bucket, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - bucket.at).count();
    return std::min(burst_, bucket.level + std::max(0.0, seconds) * perSecond_);
}

bool AddressRate::take(std::string_view address, Clock::time_point now) {
    auto it = buckets_.find(std::string(address));
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxAddresses_) {
            std::erase_if(buckets_, [&](const auto& entry) { return fill(entry.second, now) >= burst_; });
            if (buckets_.size() >= maxAddresses_) buckets_.clear();
        }
        it = buckets_.emplace(std::string(address), Bucket{burst_, now}).first;
    }
    Bucket& bucket = it->second;
    bucket.level = fill(bucket, now);
    bucket.at = now;
    if (bucket.level < 1) return false;
    bucket.level -= 1;
    return true;
}

}  // namespace web
