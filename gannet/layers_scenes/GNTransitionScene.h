#pragma once

#include "gannet/actions/GNFiniteTimeAction.h"
#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNScene.h"

#include <vector>

namespace gannet {

// Directions of the transitions that flip or slide one scene over the other.
enum {
    // The in scene comes from the left (horizontal and angular flips).
    kGNTransitionOrientationLeftOver = 0,
    // The in scene comes from the right.
    kGNTransitionOrientationRightOver = 1,
    // The in scene comes from above (vertical flips).
    kGNTransitionOrientationUpOver = 0,
    // The in scene comes from below.
    kGNTransitionOrientationDownOver = 1,
};

// A scene that the director runs for a while in place of the next one: it draws the outgoing and the
// incoming scene itself, animates them with actions for its duration, and at the end (finish) asks the
// director to run the incoming scene. It runs both scenes' enter and exit calls itself; no touches are
// delivered while it runs.
class GNTransitionScene : public GNScene {
public:
    GNTransitionScene();
    ~GNTransitionScene() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionScene* create(float duration, GNScene* scene);

    void draw() override;
    void onEnter() override;
    void onExit() override;
    // The out scene is cleaned up too when the director installed this transition with replaceScene.
    void cleanup() override;

    // The outgoing scene is the director's running scene, or a new empty one when none runs.
    virtual bool initWithDuration(float duration, GNScene* scene);

    // The last step of every transition: resets both scenes and switches to the incoming one on a later
    // scheduler pass, never inside the action step that called it.
    void finish();
    void hideOutShowIn();
    void setNewScene(float dt);

protected:
    // Which scene is drawn over the other; the base draws the incoming one on top.
    virtual void sceneOrder();

    // Call actions of finish and hideOutShowIn on this transition, for the families' sequences.
    GNFiniteTimeAction* finishAction();
    GNFiniteTimeAction* hideOutShowInAction();
    // Runs a family's action on one of the scenes (or on this transition). The actions hold this transition
    // through their finish calls; a transition cut short stops them when it exits, so neither is kept.
    void runOnScene(GNNode* node, GNFiniteTimeAction* action);
    // runOnScene; without an action (an effect that could not be made) the transition ends at once instead
    // of keeping touches off for good.
    void runOrFinish(GNNode* node, GNFiniteTimeAction* action);

    // The tile grid of the tile transitions: 12 rows, and columns in the window's proportion.
    static GNSize tileGridSize();

    // The creators of the families: a new Transition initialised with the duration and the scene.
    template <typename Transition> static Transition* createTransition(float duration, GNScene* scene) {
        return gnCreateAutoreleased<Transition>(
            [&](Transition* transition) { return transition->initWithDuration(duration, scene); });
    }

    GNScene* mInScene = nullptr;
    GNScene* mOutScene = nullptr;
    float mDuration = 0.0f;
    bool mIsInSceneOnTop = false;
    bool mIsSendCleanupToScene = false;
    // Set once finish has handed the incoming scene to the director.
    bool mHandedOver = false;

private:
    struct StartedAction {
        GNRetained<GNNode> node;
        GNRetained<GNFiniteTimeAction> action;
    };
    std::vector<StartedAction> mStartedActions;
};

} // namespace gannet
