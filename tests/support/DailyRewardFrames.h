#pragma once

// Stand-in frames of the daily reward's panel, in the kit's sizes. Needs the placeholder map frames; main
// thread only.

#include "support/PlaceholderMapFrames.h"

namespace kmtest {

inline void addDailyRewardFrames() {
    const struct {
        const char* name;
        float width;
        float height;
    } frames[] = {
        {"Reward1", 37.0f, 68.0f},         {"Reward2", 37.0f, 68.0f},     {"RewardArrow", 8.0f, 13.0f},
        {"IconGoldFreeButton", 24.0f, 24.0f}, {"DailyGlow", 96.0f, 96.0f}, {"DailyGold", 96.0f, 80.0f},
        {"DailySpark", 20.0f, 20.0f},      {"Progress", 10.0f, 10.0f},    {"AdColonyIcon", 32.0f, 32.0f},
    };
    for (const auto& frame : frames) {
        addSizedFrame(frame.name, frame.width, frame.height);
    }
    for (const char* look : {"", "Select", "Pressed"}) {
        addSizedFrame((std::string("ButtonGreenLongEdge") + look).c_str(), 16.0f, 44.0f);
        addSizedFrame((std::string("ButtonGreenLongBody") + look).c_str(), 32.0f, 44.0f);
    }
}

} // namespace kmtest
