#pragma once

#include "gannet/layers_scenes/GNTransitionScene.h"
#include "gannet/misc_nodes/GNProgressTimer.h"

namespace gannet {

class GNRenderTexture;

// The tag of the progress node the wipes put over both scenes.
constexpr int kGNTransitionProgressTag = 0xC001;

// Base of the wipes: a snapshot of one scene, taken into a render texture on enter, is wiped away (or in)
// by a progress timer over the live scenes. The base itself has no wipe and ends at once.
class GNTransitionProgress : public GNTransitionScene {
public:
    GNTransitionProgress();
    ~GNTransitionProgress() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionProgress* create(float duration, GNScene* scene);

    // Ends at once when the snapshot or the wipe cannot be made, so touches never stay off.
    void onEnter() override;
    void onExit() override;

    // The node that shows the snapshot as it is wiped; the base reports "override me - abstract class".
    virtual GNNode* progressTimerNodeWithRenderTexture(GNRenderTexture* texture);
    // Which scene is snapshot and the wipe's start and end percentages: the out scene, 100 to 0.
    virtual void setupTransition();

protected:
    // The in scene is drawn first, the out scene and the wipe over it.
    void sceneOrder() override;
    // A progress timer of the kind over the snapshot, flipped upright and centred in the window.
    static GNProgressTimer* progressTimerOver(GNRenderTexture* texture, GNProgressTimerType type);

    float mTo = 0.0f;
    float mFrom = 0.0f;
    // One of the two scenes, which the transition holds.
    GNScene* mSceneToBeModified = nullptr;
};

} // namespace gannet
