/*
 * Checks what an attack shows and how long it takes: which cached frames an animation plays, when
 * each impact of an area starts, how the sound names follow one another, and how long an impact
 * lasts on its target. SetUp() lays a combat map for each test, and the tests then cache frames or
 * arm units on it as they need. The last test builds on the first: eleven frames at a twelfth of a
 * second make one explosion 11/12 of a second long, and the expected durations are multiples of
 * that.
 */
#include "src/combat/UnitAttack.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/combat/AbstractAttackable.h"
#include "src/combat/UnitAttackable.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

using kmtest::TestUnit;

class UnitAttackTest : public kmtest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        makeCombatMap();
    }

    // Unwraps the animation frames to their sprite frames in playing order, so that the tests can
    // compare pointers with the cache. An animation without a frame array gives an empty vector,
    // because the loop tests the pointer before it asks for the count.
    static std::vector<gannet::GNSpriteFrame*> framesOf(gannet::GNAnimation* animation) {
        std::vector<gannet::GNSpriteFrame*> found;
        gannet::GNArray* frames = animation->getFrames();
        for (uint32_t i = 0; frames && i < frames->count(); ++i) {
            found.push_back(static_cast<gannet::GNAnimationFrame*>(frames->objectAtIndex(i))->getSpriteFrame());
        }
        return found;
    }
};

TEST_F(UnitAttackTest, AFrameAnimationOfTwelveCachedFramesPlaysTheFirstElevenAtTwelvePerSecond) {
    cacheAnimation("fire", 12);
    gannet::GNAnimation* animation = kestrelmoor::createFrameAnimation("fire", kestrelmoor::cachedFrameCount("fire"));
    const std::vector<gannet::GNSpriteFrame*> frames = framesOf(animation);
    ASSERT_EQ(frames.size(), 11u);
    gannet::GNSpriteFrameCache* cache = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    EXPECT_EQ(frames.front(), cache->spriteFrameByName("fire01"));
    // Index 9 is the first two-digit number, so this pins the padding: fire01 up to fire09, then
    // fire10 without a further zero.
    EXPECT_EQ(frames[9], cache->spriteFrameByName("fire10"));
    EXPECT_EQ(frames.back(), cache->spriteFrameByName("fire11"));
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 1.0f / 12.0f);

    EXPECT_TRUE(framesOf(kestrelmoor::createFrameAnimation("missing", kestrelmoor::cachedFrameCount("missing"))).empty())
        << "a name the cache lacks gives no frames";
}

TEST_F(UnitAttackTest, AreaImpactsStartFromTheMiddleOutwardAndSoundsCycleTheirEndings) {
    std::vector<int32_t> order(7);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [](int32_t a, int32_t b) {
        return kestrelmoor::UnitAttack::impactStartDelay(a) < kestrelmoor::UnitAttack::impactStartDelay(b);
    });
    // Indices by rising delay: the odd ones come first from the highest down, then 0, then the
    // even ones upward. The delay of 6, third after 0, is 0.5 + 3/7 = 0.9286.
    EXPECT_EQ(order, (std::vector<int32_t>{5, 3, 1, 0, 2, 4, 6}));
    EXPECT_FLOAT_EQ(kestrelmoor::UnitAttack::impactStartDelay(0), 0.5f);
    EXPECT_NEAR(kestrelmoor::UnitAttack::impactStartDelay(6), 0.9286f, 1e-4f);

    TestUnit* mortar = armedUnit(kMortarType, me, 2, 2);
    auto* attack = static_cast<kestrelmoor::UnitAttack*>(attackOf(mortar, 0));
    std::vector<std::string> names;
    for (int32_t i = 0; i < 7; ++i) {
        names.push_back(attack->nextImpactSoundName("boom1"));
    }
    // The argument is the same at each call, so the count must be kept between calls: five
    // endings, then the sixth call is back at boom1.
    EXPECT_EQ(names, (std::vector<std::string>{"boom1", "boom2", "boom3", "boom4", "boom5", "boom1", "boom2"}));
    EXPECT_EQ(attack->nextImpactSoundName("b"), "") << "too short to play";
}

TEST_F(UnitAttackTest, TheImpactLastsItsDelayAndExplosionsOrOneAndAHalfSecondsOfAMissingSpineEvent) {
    cacheAnimation("boom", 12);
    TestUnit* cannon = armedUnit(kCannonType, me, 2, 2);
    TestUnit* sniper = armedUnit(kSniperType, me, 2, 4);
    TestUnit* depot = armedUnit(kDepotType, enemy, 3, 3);
    kestrelmoor::AbstractAttackable* attackable = nullptr;
    for (kestrelmoor::Component* component : depot->getComponents()) {
        // Keeps the first component that passes the cast; later matches do not replace it.
        attackable = attackable ? attackable : dynamic_cast<kestrelmoor::AbstractAttackable*>(component);
    }
    ASSERT_NE(attackable, nullptr);
    const float frames = 11.0f / 12.0f;
    const struct {
        const char* what;
        // Multiplies the whole duration, so 2 makes an impact last longer and 0 leaves nothing of
        // it.
        float speed;
        TestUnit* attacker;
        // A survivor adds 0.25 seconds. With the cannon at speed 1 that is 0.25 + 0.1 + 1.375 =
        // 1.725; a wreck at speed 2 drops the 0.25 and gives 2 * 1.475 = 2.95.
        bool alive;
        float expected;
    } cases[] = {
        {"speed 0", 0.0f, cannon, true, 0.0f},
        {"three explosions on a survivor", 1.0f, cannon, true, 0.25f + 0.1f + 1.5f * frames},
        {"three explosions on a wreck, at double speed", 2.0f, cannon, false, 2.0f * (0.1f + 1.5f * frames)},
        {"a Spine impact without its event", 1.0f, sniper, true, 0.25f + 1.4f},
    };
    for (const auto& c : cases) {
        // The speed is set on the unit that is hit, not on the attacker.
        depot->getContext()->setObject("animation.speed", kestrelmoor::Float::create(c.speed));
        EXPECT_NEAR(attackable->computeImpactDuration(c.attacker, depot, true, false, c.alive), c.expected, 1e-4f)
            << c.what;
    }
    // The speed is still 1 from the last case, so the zero comes from the third argument and not
    // from the speed.
    EXPECT_EQ(attackable->computeImpactDuration(cannon, depot, false, false, true), 0.0f) << "nothing shown";
}

} // namespace
