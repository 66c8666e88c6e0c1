#pragma once

#include "gannet/layers_scenes/GNTransitionScene.h"

namespace gannet {

// A transition with a direction (kGNTransitionOrientationLeftOver and the like), for the flip families.
class GNTransitionSceneOriented : public GNTransitionScene {
public:
    GNTransitionSceneOriented();
    ~GNTransitionSceneOriented() override;

    // Autoreleased; null when the initialisation fails (no incoming scene), since such a transition could
    // never finish and would keep touches off.
    static GNTransitionSceneOriented* create(float duration, GNScene* scene, int orientation);

    using GNTransitionScene::initWithDuration;
    virtual bool initWithDuration(float duration, GNScene* scene, int orientation);

protected:
    // The flip families' enter: each scene's camera orbits half round, the out scene in the first half and
    // the in scene in the second. The in scene turns the positive way when the orientation equals
    // selectingOrientation; the zooming form also shrinks the out scene to half and grows the in scene back.
    void runFlip(int selectingOrientation, float inAngleX, float outAngleX, bool zoom);

    // The creators of the oriented families: a new Transition initialised with the orientation.
    template <typename Transition>
    static Transition* createOriented(float duration, GNScene* scene, int orientation) {
        return gnCreateAutoreleased<Transition>([&](Transition* transition) {
            return transition->initWithDuration(duration, scene, orientation);
        });
    }

    int mOrientation = kGNTransitionOrientationLeftOver;
};

} // namespace gannet
