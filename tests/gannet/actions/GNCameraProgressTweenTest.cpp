/*
 * Checks tween, progress and orbit camera actions by driving them by hand: startWithTarget() binds
 * an action to a node, then update(t) applies it at a progress t between 0 and 1, with no clock or
 * action manager involved. Results are read back from the target: recorded calls, a timer's
 * percentage or the camera's eye. startWithTarget() has to come first, because the orbit and the
 * progress action take starting values from the target there.
 */
#include "gannet/actions/GNActionTween.h"
#include "gannet/actions/GNOrbitCamera.h"
#include "gannet/actions/GNProgressFromTo.h"
#include "gannet/actions/GNProgressTo.h"
#include "gannet/actions/GNReverseTime.h"
#include "gannet/base/GNCamera.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/misc_nodes/GNProgressTimer.h"
#include "gannet/shaders/GLStateFixture.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace gannet;
using testing::HasSubstr;

namespace {

// A node that records what tween actions set on it.
class TweenTarget : public GNNode, public GNActionTweenDelegate {
public:
    // The key is copied into a std::string, so a recorded call does not depend on how long the
    // action keeps its own key. A null key would be undefined behaviour here.
    void updateTweenAction(float value, const char* key) override { calls.emplace_back(value, key); }
    std::vector<std::pair<float, std::string>> calls;
};

class GNCameraProgressTweenTest : public kmtest::GLStateFixture {};

} // namespace

TEST_F(GNCameraProgressTweenTest, TweenHandsTheValueAndKeyToTheTarget) {
    auto* target = new TweenTarget();
    // The pool owns the target from here on, so the test must not release it.
    target->autorelease();
    GNActionTween* tween = GNActionTween::create(1.0f, "width", 0.0f, 255.0f);
    tween->startWithTarget(target);
    for (float t : {0.0f, 0.5f, 1.0f}) {
        tween->update(t);
    }
    ASSERT_EQ(target->calls.size(), 3u);
    EXPECT_FLOAT_EQ(target->calls[0].first, 0.0f);
    // Halfway between 0 and 255: 0 + 255 * 0.5 = 127.5.
    EXPECT_FLOAT_EQ(target->calls[1].first, 127.5f);
    EXPECT_FLOAT_EQ(target->calls[2].first, 255.0f);
    for (const auto& call : target->calls) {
        EXPECT_EQ(call.second, "width");
    }
    // The reversed tween runs from 255 to 0, so its value at progress 0 is the old end value. The
    // cast is unchecked and relies on reverse() returning another tween.
    auto* back = static_cast<GNActionTween*>(tween->reverse());
    back->startWithTarget(target);
    back->update(0.0f);
    EXPECT_FLOAT_EQ(target->calls.back().first, 255.0f);
}

TEST_F(GNCameraProgressTweenTest, ProgressActionsRunTheTimersPercentage) {
    GNProgressTimer* timer = GNProgressTimer::create(GNSprite::create());
    // The timer already stands at the goal of 100. Without the restart from 0 the action would run
    // from 100 to 100 and show no movement.
    timer->setPercentage(100.0f);
    GNProgressTo* to = GNProgressTo::create(1.0f, 100.0f);
    to->startWithTarget(timer);
    to->update(0.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0.0f) << "a full timer runs again from empty";
    to->update(1.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.0f);

    auto* back = static_cast<GNProgressFromTo*>(GNProgressFromTo::create(1.0f, 20.0f, 80.0f)->reverse());
    back->startWithTarget(timer);
    back->update(0.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80.0f);
    back->update(1.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 20.0f);
}

TEST_F(GNCameraProgressTweenTest, TargetsOfTheWrongKindAreReportedAndLeftAlone) {
    GNNode* plain = GNNode::create();
    plain->setPosition(GNPoint(3, 4));
    // The capture has to exist before the actions start, since one string collects the messages of
    // the whole loop.
    kmtest::LogCapture capture;
    GNActionInterval* actions[] = {GNProgressTo::create(1.0f, 50.0f),
                                   GNProgressFromTo::create(1.0f, 0.0f, 50.0f),
                                   GNActionTween::create(1.0f, "x", 0.0f, 1.0f)};
    for (GNActionInterval* action : actions) {
        action->startWithTarget(plain);
        action->update(0.5f);
        action->update(1.0f);
    }
    const std::string logged = capture.take();
    EXPECT_THAT(logged, HasSubstr("GNProgressTo: the target must be a GNProgressTimer"));
    EXPECT_THAT(logged, HasSubstr("GNProgressFromTo: the target must be a GNProgressTimer"));
    EXPECT_THAT(logged, HasSubstr("target must implement GNActionTweenDelegate"));
    EXPECT_FLOAT_EQ(plain->getPosition().x, 3.0f);
}

TEST_F(GNCameraProgressTweenTest, OrbitWithUnknownAnglesStartsWhereTheEyeStands) {
    GNNode* node = GNNode::create();
    node->getCamera()->setEyeXYZ(0, 0, 10);
    // NaN marks a radius or angle as unknown, so the orbit takes it from the camera. The deltas of
    // 0 then hold the eye where it is.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GNOrbitCamera* orbit = GNOrbitCamera::create(1.0f, nan, 0, nan, 0, nan, 0);
    orbit->startWithTarget(node);
    // The angles start at -1 so that outputs left unwritten fail the checks for 0.
    float radius = 0, zenith = -1, azimuth = -1;
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_FLOAT_EQ(zenith, 0.0f);
    EXPECT_FLOAT_EQ(azimuth, 0.0f);
    // The radius is a multiple of getZEye(), not a distance in points.
    EXPECT_FLOAT_EQ(radius, 10.0f / GNCamera::getZEye());
    // Zenith 0 and the same radius: the eye stays above the centre.
    orbit->update(0.5f);
    float x = 0, y = 0, z = 0;
    node->getCamera()->getEyeXYZ(x, y, z);
    EXPECT_NEAR(x, 0.0f, 1e-5f);
    EXPECT_NEAR(z, 10.0f, 1e-4f);
    EXPECT_NE(dynamic_cast<GNReverseTime*>(orbit->reverse()), nullptr);
}

TEST_F(GNCameraProgressTweenTest, HalfAnOrbitTurnsTheEyeToTheOtherSide) {
    GNNode* node = GNNode::create();
    GNOrbitCamera* orbit = GNOrbitCamera::create(1.0f, 1, 0, 0, 180, 0, 0);
    orbit->startWithTarget(node);
    orbit->update(0.0f);
    float x = 0, y = 0, z = 0;
    node->getCamera()->getEyeXYZ(x, y, z);
    EXPECT_NEAR(z, GNCamera::getZEye(), 1e-9f);
    orbit->update(1.0f);
    node->getCamera()->getEyeXYZ(x, y, z);
    // After 180 degrees z has the same size and the opposite sign. The tolerance is absolute, so
    // it tells the two sides apart only while it is smaller than twice getZEye().
    EXPECT_NEAR(z, -GNCamera::getZEye(), 1e-9f);
}
