#pragma once

// The single-player end screen's currency bar: the gold the profile holds and, after " :", the gold the
// battle earned and has not counted in yet, beside the gold icon. It hangs from its origin. Main thread
// only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"

#include <cstdint>

namespace gannet {
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

class NumberLabel;

class EndCurrencyBar : public gannet::GNNode {
public:
    // Autoreleased, laid out; the earned label shows from 1 on.
    static EndCurrencyBar* create(int32_t gold, int32_t earned);

    // Both numbers, then the layout.
    void showGold(int32_t gold, int32_t earned, bool earnedVisible);
    // Width B = the larger of 80 and the icon and both labels with margins; caps at 0 and B.
    void layout();

    // A label is null when its digits' image is missing.
    NumberLabel* getGoldLabel() const { return mGoldLabel.get(); }
    NumberLabel* getEarnedLabel() const { return mEarnedLabel.get(); }
    gannet::GNSprite* getGoldIcon() const { return mGoldIcon.get(); }

private:
    bool initWithGold(int32_t gold, int32_t earned);

    gannet::GNRetained<gannet::GNSprite> mMiddle;
    gannet::GNRetained<gannet::GNSprite> mLeftCap;
    gannet::GNRetained<gannet::GNSprite> mRightCap;
    gannet::GNRetained<NumberLabel> mGoldLabel;
    gannet::GNRetained<NumberLabel> mEarnedLabel;
    gannet::GNRetained<gannet::GNSprite> mGoldIcon;
};

} // namespace kestrelmoor
