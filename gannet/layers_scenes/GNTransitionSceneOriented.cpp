/*
 * Builds the two-part camera flip that the zoom flip transitions start from their onEnter, after
 * the base class's onEnter has run. Creation goes through createOriented into initWithDuration,
 * which keeps the orientation until runFlip compares it with the value its caller passes. runFlip
 * then gives each scene one sequence lasting the whole duration.
 */
#include "gannet/layers_scenes/GNTransitionSceneOriented.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNOrbitCamera.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNShow.h"
#include "gannet/actions/GNSpawn.h"

namespace gannet {

GNTransitionSceneOriented::GNTransitionSceneOriented() = default;

GNTransitionSceneOriented::~GNTransitionSceneOriented() = default;

GNTransitionSceneOriented* GNTransitionSceneOriented::create(float duration, GNScene* scene,
                                                             int orientation) {
    return createOriented<GNTransitionSceneOriented>(duration, scene, orientation);
}

bool GNTransitionSceneOriented::initWithDuration(float duration, GNScene* scene, int orientation) {
    if (!GNTransitionScene::initWithDuration(duration, scene)) {
        return false;
    }
    mOrientation = orientation;
    return true;
}

void GNTransitionSceneOriented::runFlip(int selectingOrientation, float inAngleX, float outAngleX,
                                        bool zoom) {
    if (!mInScene || !mOutScene) {
        return;
    }
    const float half = mDuration / 2.0f;
    const bool positive = mOrientation == selectingOrientation;
    // With the chosen orientation the in scene turns from 270 by 90 to 360 degrees, otherwise from
    // 90 by -90 to 0, so it ends facing the viewer either way. The out scene starts at 0 and turns
    // by the same delta until it is edge on.
    const float inAngleZ = positive ? 270.0f : 90.0f;
    const float deltaZ = positive ? 90.0f : -90.0f;
    GNFiniteTimeAction* inOrbit = GNOrbitCamera::create(half, 1, 0, inAngleZ, deltaZ, inAngleX, 0);
    GNFiniteTimeAction* outOrbit = GNOrbitCamera::create(half, 1, 0, 0, deltaZ, outAngleX, 0);
    // Hidden until the second half, when GNShow brings it back; otherwise it would be seen during
    // the out scene's turn.
    mInScene->setVisible(false);
    GNFiniteTimeAction* inTurn = inOrbit;
    GNFiniteTimeAction* outTurn = outOrbit;
    if (zoom) {
        inTurn = GNSpawn::create(inOrbit, GNScaleTo::create(half, 1.0f), GNShow::create(), nullptr);
        outTurn = GNSpawn::create(outOrbit, GNScaleTo::create(half, 0.5f), nullptr);
        mInScene->setScale(0.5f);
        // The finish hangs on this sequence because its turn is the last motion: for a duration of
        // 1, a wait of 0.5 and then a turn of 0.5.
        runOnScene(mInScene, GNSequence::create(GNDelayTime::create(half), inTurn, finishAction(), nullptr));
    } else {
        runOnScene(mInScene, GNSequence::create(GNDelayTime::create(half), GNShow::create(), inTurn,
                                                finishAction(), nullptr));
    }
    // The closing delay makes this sequence as long as the in scene's.
    runOnScene(mOutScene, GNSequence::create(outTurn, GNHide::create(), GNDelayTime::create(half), nullptr));
}

} // namespace gannet
