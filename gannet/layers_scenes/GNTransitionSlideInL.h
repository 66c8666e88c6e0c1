#pragma once

#include "gannet/layers_scenes/GNTransitionEaseScene.h"
#include "gannet/layers_scenes/GNTransitionScene.h"

namespace gannet {

// The in scene slides in from the left and pushes the out scene off to the right; the subclasses slide
// from the other sides. Both move by the window side less half a point, read when the transition enters.
class GNTransitionSlideInL : public GNTransitionScene, public GNTransitionEaseScene {
public:
    GNTransitionSlideInL();
    ~GNTransitionSlideInL() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionSlideInL* create(float duration, GNScene* scene);

    void onEnter() override;
    // Places the in scene where the motion starts.
    virtual void initScenes();
    // A new move by which both scenes slide.
    virtual GNActionInterval* action();
    // Eases out with rate 2.
    GNActionInterval* easeActionWithAction(GNActionInterval* action) override;

protected:
    // The out scene is drawn over the in scene.
    void sceneOrder() override;
    // How far the scenes slide: the window size less half a point.
    static GNSize slideDistance();
};

} // namespace gannet
