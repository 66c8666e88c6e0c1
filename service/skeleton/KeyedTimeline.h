#pragma once

#include "service/skeleton/Timeline.h"

#include <algorithm>
#include <vector>

namespace mvskeleton {

// The keys of a timeline, in ascending time; the last one's time is its duration.
template <typename Key> class KeyedTimeline : public Timeline {
public:
    float getDuration() const override { return keys.empty() ? 0.0f : keys.back().time; }

    std::vector<Key> keys;

protected:
    // The key at or before the time; null before the first key.
    const Key* keyAtOrBefore(float time) const {
        if (keys.empty() || time < keys.front().time) {
            return nullptr;
        }
        auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const Key& key) { return t < key.time; });
        return &*(after - 1);
    }
};

} // namespace mvskeleton
