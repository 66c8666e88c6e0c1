#pragma once

// The end screen's experience bar on its top panel: 20 bullet slots filled for the share of the star the
// shown experience has reached, the experience label above them, and the bullets thrown off when a star
// is reached. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"

#include <cstdint>

namespace gannet {
class GNNode;
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

class ClipNode;
class NumberLabel;
struct RankProgress;

class XpBulletRow {
public:
    static constexpr int kRestingBulletTag = 1;
    static constexpr int kBulletCount = 20;

    XpBulletRow();
    ~XpBulletRow();
    XpBulletRow(const XpBulletRow&) = delete;
    XpBulletRow& operator=(const XpBulletRow&) = delete;

    // Into the panel (not retained; it holds what is built), one layout unit u apart, with the bullets of
    // the shown experience already in place.
    void build(gannet::GNNode* panel, float layoutUnit, int32_t shownXp, const RankProgress& progress);
    // Bullets fly in up to the share reached; the label shows the experience.
    void fill(int32_t shownXp, const RankProgress& progress);
    // Every resting bullet flies off and goes.
    void throwAll();
    // Every bullet gone at once, none shown.
    void clear();

    int32_t getBulletsShown() const { return mBulletsShown; }
    NumberLabel* getXpLabel() const { return mXpLabel.get(); }

private:
    gannet::GNPoint bulletPlace(int32_t index) const;

    gannet::GNNode* mPanel = nullptr;
    float mLayoutUnit = 0.0f;
    gannet::GNRetained<NumberLabel> mXpLabel;
    gannet::GNRetained<gannet::GNSprite> mXpLabelBack;
    gannet::GNRetained<ClipNode> mBulletClip;
    int32_t mBulletsShown = 0;
    gannet::GNSize mBulletSize;
};

} // namespace kestrelmoor
