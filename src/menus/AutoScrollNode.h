#pragma once

// A self-scrolling ticker box: a clipped row holding one node (a label wider than its room). A node that
// fits is centred and still; a wider one waits 2.5 s of visible time and then runs left without end, a
// second copy following the first so that the text loops seamlessly. It takes no touches. Main thread only.

#include "src/menus/GNScrollLayer.h"

namespace kestrelmoor {

class AutoScrollNode final : public GNScrollLayer {
public:
    static constexpr float kDelaySeconds = 2.5f;
    // A fixed step per frame, not scaled by the frame time.
    static constexpr float kStepPerFrame = 0.5f;
    // The gap between the end of the text and its copy.
    static constexpr float kWrapGap = 5.0f;

    // Autoreleased with its per-frame step scheduled; null when the initialisation fails.
    static AutoScrollNode* create(const gannet::GNSize& viewSize, bool clipToView, gannet::GNNode* item,
                                  const gannet::GNPoint& startOffset, const gannet::GNSize& endPadding);

    void update(float dt) override;
    void visit() override;

    float getElapsed() const { return mElapsed; }

private:
    bool initWithItem(const gannet::GNSize& viewSize, bool clipToView, gannet::GNNode* item,
                      const gannet::GNPoint& startOffset, const gannet::GNSize& endPadding);
    bool isWiderThanBox() const { return getScrolledSize().width > getContentSize().width; }

    float mElapsed = 0.0f;
};

} // namespace kestrelmoor
