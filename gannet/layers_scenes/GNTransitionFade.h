#pragma once

#include "gannet/base/GNTypes.h"
#include "gannet/layers_scenes/GNTransitionScene.h"

namespace gannet {

// The tag of the layer that the fading transitions put over both scenes.
constexpr int kGNTransitionFadeLayerTag = static_cast<int>(0xFADEFADEu);

// Covers the screen with a solid colour that fades in over the outgoing scene and out again over the
// incoming one; the scenes swap under the opaque colour at half time.
class GNTransitionFade : public GNTransitionScene {
public:
    GNTransitionFade();
    ~GNTransitionFade() override;

    // Autoreleased; null when the transition cannot be initialised (no incoming scene), since such a
    // transition could never finish and would keep touches off.
    static GNTransitionFade* create(float duration, GNScene* scene, const gnColor3B& color);
    // Fades through black.
    static GNTransitionFade* create(float duration, GNScene* scene);

    void onEnter() override;
    void onExit() override;

    // Fades through black.
    bool initWithDuration(float duration, GNScene* scene) override;
    virtual bool initWithDuration(float duration, GNScene* scene, const gnColor3B& color);

protected:
    // The alpha is always 0, so the colour layer starts transparent.
    gnColor4B mColor = {0, 0, 0, 0};
};

} // namespace gannet
