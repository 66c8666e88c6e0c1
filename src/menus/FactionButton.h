#pragma once

// A tile of the faction screen: a three-frame button with an optional overlay (a faction picture or an
// icon) centred on it that takes its opacity and colour, and a plain rectangle hit test. Main thread only.

#include "gannet/base/GNRetained.h"
#include "src/menus/MenuButtonSprite.h"

#include <functional>

namespace kestrelmoor {

class FactionButton : public MenuButtonSprite {
public:
    using Choice = std::function<void()>;

    // Autoreleased; null when the normal frame is missing.
    static FactionButton* create(const char* normalFrame, const char* pressedFrame, const char* selectedFrame,
                                 gannet::GNNode* overlay, Choice choice, float hitInset);
    ~FactionButton() override;

    void setFlipped(bool flipped);
    gannet::GNNode* getOverlay() const { return mOverlay.get(); }

    void activate() override;
    // Refused while invisible or while input is blocked; else the button's rectangle in its parent.
    bool isTouchInside(gannet::GNTouch* touch) override;
    void setColor(const gannet::gnColor3B& color) override;

private:
    bool initWithFrames(const char* normalFrame, const char* pressedFrame, const char* selectedFrame,
                        gannet::GNNode* overlay, Choice choice, float hitInset);

    Choice mChoice;
    gannet::GNRetained<gannet::GNNode> mOverlay;
    float mHitInset = 0.0f;
};

} // namespace kestrelmoor
