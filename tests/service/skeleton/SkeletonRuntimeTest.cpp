/*
 * Tests the skeleton runtime from its files to the final pose. The fixture reads an atlas through
 * a counting host, reads the skeleton JSON against that atlas, and builds a skeleton and an
 * animation state from the result. Most tests set animations on tracks, move time on with step()
 * and compare bone values, or the lines a listener wrote with the clock's time. The rest cover
 * atlas regions, skins, bounds, and input that is refused or skipped.
 */
#include "service/skeleton/AnimationState.h"
#include "service/skeleton/Atlas.h"
#include "service/skeleton/EventTimeline.h"
#include "service/skeleton/RegionAttachment.h"
#include "service/skeleton/Skeleton.h"
#include "service/skeleton/SkeletonBounds.h"
#include "service/skeleton/SkeletonData.h"
#include "service/skeleton/SkeletonJson.h"
#include "service/skeleton/SkeletonFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace mvskeleton;
using testing::ElementsAre;

namespace {

// Pages get a stand-in texture of 64 x 32 pixels; loads and releases are counted.
class CountingHost : public AtlasHost {
public:
    // The size set here is what texture coordinates are divided by: the rotated-region test gives
    // no size in its atlas text and still expects fractions of 64 and 32. The host's own address
    // serves merely as a non-null texture.
    void loadPageTexture(AtlasPage& page, const std::string& atlasPath) override {
        loaded.push_back(atlasPath + ":" + page.name);
        page.texture = this;
        page.width = 64;
        page.height = 32;
    }
    void releasePageTexture(AtlasPage& page) override { released.push_back(page.name); }
    // Knows a single path. Returning false for any other is how the missing-file test gets its
    // error.
    bool readFile(const std::string& path, std::string& contents) override {
        if (path != "skeleton.atlas") {
            return false;
        }
        contents = kmtest::kSkeletonAtlas;
        return true;
    }

    std::vector<std::string> loaded;
    std::vector<std::string> released;
};

class SkeletonRuntimeTest : public testing::Test {
protected:
    // The order is fixed: the JSON reader looks up regions in the atlas, and the skeleton is built
    // on the data. Each ASSERT stops the test before a null pointer is used by the next stage.
    void SetUp() override {
        std::string error;
        atlas = Atlas::createFromFile("skeleton.atlas", host, &error);
        ASSERT_NE(atlas, nullptr) << error;
        data = SkeletonJson::read(kmtest::kSkeletonJson, atlas.get(), &error, nullptr);
        ASSERT_NE(data, nullptr) << error;
        skeleton = std::make_unique<Skeleton>(*data);
        state = std::make_unique<AnimationState>();
        // Writes each report as track, kind, details and time, such as "0 event hit 3 1.500000 x
        // at 0.500000"; std::to_string gives floats six decimals. The event is read only in the
        // Event case.
        state->setListener([this](int track, AnimationEventType type, const Event* event, int loops) {
            std::string line = std::to_string(track) + " ";
            switch (type) {
            case AnimationEventType::Start:
                line += "start";
                break;
            case AnimationEventType::End:
                line += "end";
                break;
            case AnimationEventType::Complete:
                line += "complete " + std::to_string(loops);
                break;
            case AnimationEventType::Event:
                line += "event " + event->name() + " " + std::to_string(event->intValue) + " " +
                        std::to_string(event->floatValue) + " " + event->stringValue;
                break;
            }
            heard.push_back(line + " at " + std::to_string(clock));
        });
    }

    // A missing name fails the test but does not stop it, so the caller still receives the null
    // pointer.
    const Animation* animation(const char* name) const {
        const Animation* found = data->findAnimation(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Moves the state on, poses the skeleton and counts the clock.
    void step(float seconds, int times = 1) {
        // The clock moves first, so reports made during update() or apply() carry the time at the
        // end of the step. The state must advance before it poses the skeleton, and world values
        // are computed last from the new pose.
        for (int i = 0; i < times; ++i) {
            clock += seconds;
            state->update(seconds);
            state->apply(*skeleton);
            skeleton->updateWorldTransform();
        }
    }

    Bone& arm() { return *skeleton->findBone("arm"); }

    // Counts lines that start with the prefix; rfind from position 0 can match nowhere else. A
    // shortened time works too: "0 end at 1.2" matches "0 end at 1.200000".
    size_t countHeard(const std::string& prefix) const {
        size_t count = 0;
        for (const std::string& line : heard) {
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    // Members are destroyed in reverse order, so the declaration order matters: the state and
    // skeleton go before the data, and the host outlives the atlas, which hands its pages back to
    // it on destruction.
    CountingHost host;
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> heard;
    float clock = 0.0f;
};

TEST_F(SkeletonRuntimeTest, ReadsTheSkeletonFile) {
    ASSERT_EQ(data->bones.size(), 2u);
    // Parents are stored as indexes into the bone list, and a parent has to come before its
    // children: "arm" at 1 points to "root" at 0.
    EXPECT_EQ(data->bones[1].parentIndex, 0);
    EXPECT_FLOAT_EQ(data->bones[1].length, 40);
    ASSERT_EQ(data->slots.size(), 3u);
    EXPECT_EQ(data->slots[2].boneIndex, 0);
    EXPECT_EQ(data->slots[1].attachmentName, "arm");
    ASSERT_NE(data->defaultSkin, nullptr);
    EXPECT_NE(data->findSkin("red"), nullptr);
    EXPECT_EQ(data->findAnimation("none"), nullptr);
    EXPECT_FLOAT_EQ(animation("swing")->duration, 1.0f);
    const EventTimeline* events = animation("swing")->getEventTimeline();
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->events.size(), 1u);
    EXPECT_FLOAT_EQ(events->events[0].time, 0.5f);
    EXPECT_EQ(events->events[0].intValue, 3);
    EXPECT_EQ(events->events[0].stringValue, "x");
    // An animation without events has no event timeline at all, so callers must expect null rather
    // than an empty list.
    EXPECT_EQ(animation("rest")->getEventTimeline(), nullptr);

    // The setup pose shows the default skin's attachments.
    const Slot& body = *skeleton->findSlot("body");
    ASSERT_NE(body.attachment, nullptr);
    EXPECT_EQ(body.attachment->type(), AttachmentType::Region);
    EXPECT_EQ(skeleton->findSlot("hitbox")->attachment->type(), AttachmentType::BoundingBox);
}

TEST_F(SkeletonRuntimeTest, AtlasPagesComeFromTheHostAndGoBackToIt) {
    EXPECT_THAT(host.loaded, ElementsAre("skeleton.atlas:skeleton.png"));
    const AtlasRegion* red = atlas->findRegion("arm-red");
    ASSERT_NE(red, nullptr);
    // The region starts at (32, 8) and is 32 x 8 on a 64 x 32 page: 32/64 = 0.5 and 8/32 = 0.25
    // for the near corner, 64/64 = 1 and 16/32 = 0.5 for the far one.
    EXPECT_FLOAT_EQ(red->u, 0.5f);
    EXPECT_FLOAT_EQ(red->v, 0.25f);
    EXPECT_FLOAT_EQ(red->u2, 1.0f);
    EXPECT_FLOAT_EQ(red->v2, 0.5f);

    // A rotated region is packed turned: its texture rectangle is height wide and width high.
    std::string error;
    std::unique_ptr<Atlas> turned = Atlas::createFromText("page.png\nformat: RGBA8888\nbar\n  rotate: true\n"
                                                          "  xy: 8, 4\n  size: 16, 4\n",
                                                          "folder/turned.atlas", &host, &error);
    ASSERT_NE(turned, nullptr) << error;
    const AtlasRegion* bar = turned->findRegion("bar");
    ASSERT_NE(bar, nullptr);
    // The 16 x 4 region at (8, 4) takes up 4 across and 16 down, which puts its far corner at (12,
    // 20).
    EXPECT_FLOAT_EQ(bar->u2, 12.0f / 64);
    EXPECT_FLOAT_EQ(bar->v2, 20.0f / 32);
    turned.reset();
    atlas.reset();
    // Each page is released once, when its own atlas is destroyed, so the order follows the two
    // resets.
    EXPECT_THAT(host.released, ElementsAre("page.png", "skeleton.png"));

    // Both failures return null and put the reason in the error string: one file cannot be read,
    // the other text holds only blank lines.
    EXPECT_EQ(Atlas::createFromFile("missing.atlas", host, &error), nullptr);
    EXPECT_EQ(error, "cannot read missing.atlas");
    EXPECT_EQ(Atlas::createFromText("\n\n", "empty.atlas", &host, &error), nullptr);
    EXPECT_EQ(error, "no page name");
}

TEST_F(SkeletonRuntimeTest, SwingIsHalfWayAtHalfItsDuration) {
    state->setAnimation(0, animation("swing"), false);
    step(0.5f);
    EXPECT_NEAR(arm().getWorldRotation(), 45.0f, 1e-3);
    const float tipX = arm().worldX + arm().a * arm().getData().length;
    const float tipY = arm().worldY + arm().c * arm().getData().length;
    // At 45 degrees the 40 long bone reaches 40 * sqrt(0.5), about 28.28, along each axis. From
    // its origin at (10, 20) the tip lands near (38.28, 48.28).
    const float reach = 40.0f * std::sqrt(0.5f);
    EXPECT_NEAR(tipX, 10.0f + reach, 1e-3);
    EXPECT_NEAR(tipY, 20.0f + reach, 1e-3);
}

TEST_F(SkeletonRuntimeTest, EventsFireOncePerPassWhateverTheStep) {
    const float steps[] = {0.1f, 0.3f, 0.5f, 0.7f};
    for (float seconds : steps) {
        heard.clear();
        clock = 0.0f;
        state->setAnimation(0, animation("swing"), true);
        // Rounds 3 seconds to whole steps: 30, 10, 6 and 4. Four steps of 0.7 end at 2.8 s, which
        // passes the event at 0.5, 1.5 and 2.5 s, so it still fires three times, but completes
        // only two passes.
        const int count = static_cast<int>(std::lround(3.0f / seconds));
        step(seconds, count);
        EXPECT_EQ(countHeard("0 event hit 3 1.500000 x"), 3u) << "steps of " << seconds;
        // The state counts time as the clock does, so whole passes are what the clock says.
        EXPECT_EQ(countHeard("0 complete"), static_cast<size_t>(std::floor(clock))) << "steps of " << seconds;
    }
}

TEST_F(SkeletonRuntimeTest, AnimationWithoutLoopEndsAfterItsDuration) {
    state->setAnimation(654, animation("swing"), false);
    // The start is reported inside setAnimation(), before any step, hence the time 0. Track 654
    // works without lower tracks being set.
    EXPECT_THAT(heard, ElementsAre("654 start at 0.000000"));
    step(0.25f, 3);
    EXPECT_EQ(countHeard("654 end"), 0u);
    // Quarters add up exactly in a float, so the fourth step lands on 1.0 and the full time can be
    // compared as text.
    step(0.25f);
    EXPECT_EQ(countHeard("654 complete 1 at 1.000000"), 1u);
    EXPECT_EQ(countHeard("654 end at 1.000000"), 1u);
    // Once ended, the track holds no entry. Code that asks for the current one has to handle null.
    EXPECT_EQ(state->getCurrent(654), nullptr);
    // The last pose holds.
    step(0.25f);
    EXPECT_NEAR(arm().getWorldRotation(), 90.0f, 1e-3);
    EXPECT_EQ(countHeard("654 end"), 1u);
}

TEST_F(SkeletonRuntimeTest, QueuedAnimationStartsAfterThePreviousPlusItsDelay) {
    state->setAnimation(0, animation("swing"), false);
    // The queued entry is due at 1.0 s of swing plus 0.2 s delay, which is 1.2 s. Eleven steps of
    // 0.1 stop at 1.1, and the twelfth brings the change.
    ASSERT_NE(state->addAnimation(0, animation("rest"), false, 0.2f), nullptr);
    // Drops the start of swing, so that the counts below see only the queued entry's.
    heard.clear();
    step(0.1f, 11);
    EXPECT_EQ(countHeard("0 start"), 0u);
    EXPECT_EQ(countHeard("0 end"), 0u) << "the entry waits for the queued one";
    step(0.1f);
    EXPECT_EQ(countHeard("0 end at 1.2"), 1u);
    EXPECT_EQ(countHeard("0 start at 1.2"), 1u);
    EXPECT_EQ(state->getCurrent(0)->animation, animation("rest"));
    EXPECT_NEAR(arm().rotation, -30.0f, 1e-3);
}

TEST_F(SkeletonRuntimeTest, MixIsHalfWayAtHalfTheMixTime) {
    state->setMix(animation("swing"), animation("rest"), 0.4f);
    EXPECT_FLOAT_EQ(state->getMix(animation("swing"), animation("rest")), 0.4f);
    // A mix time belongs to one direction: setting swing to rest leaves rest to swing at 0.
    EXPECT_FLOAT_EQ(state->getMix(animation("rest"), animation("swing")), 0.0f);
    state->setAnimation(0, animation("swing"), false);
    step(0.5f);
    state->setAnimation(0, animation("rest"), false);
    // After 0.2 of the 0.4 s mix, rest has weight 0.5, giving (63 - 30) / 2 = 16.5 degrees.
    // Another 0.2 s completes the mix and swing no longer counts.
    step(0.2f);
    // Swing goes on underneath (63 degrees at 0.7 s) while rest (-30) fades in.
    EXPECT_NEAR(arm().rotation, (63.0f - 30.0f) / 2, 1e-3);
    step(0.2f);
    EXPECT_NEAR(arm().rotation, -30.0f, 1e-3);
}

TEST_F(SkeletonRuntimeTest, HigherTracksWinWhereBothKeyABone) {
    // The higher track is set first on purpose: its number decides, not the order of the calls.
    // The lower track keeps running and firing its events, though its rotation is covered.
    state->setAnimation(654, animation("rest"), true);
    state->setAnimation(456, animation("swing"), true);
    step(0.5f);
    EXPECT_NEAR(arm().rotation, -30.0f, 1e-3);
    EXPECT_EQ(countHeard("456 event hit"), 1u);
    state->clearTrack(654);
    step(0.1f);
    // With the upper track cleared, swing shows through at the time it has reached meanwhile: 0.6
    // s * 90 = 54 degrees.
    EXPECT_NEAR(arm().rotation, 54.0f, 1e-3);
    EXPECT_EQ(countHeard("654 end"), 1u);
}

TEST_F(SkeletonRuntimeTest, SkinsSwapTheAttachmentsOfTheSameName) {
    // An unknown skin is refused and changes nothing, as the "arm" region found just below shows.
    EXPECT_FALSE(skeleton->setSkin("none"));
    Slot& armSlot = *skeleton->findSlot("arm");
    const auto* plain = static_cast<const RegionAttachment*>(armSlot.attachment);
    EXPECT_EQ(plain->region->name, "arm");
    EXPECT_TRUE(skeleton->setSkin("red"));
    // The slot's attachment has to be read again, because setSkin() replaced the pointer. The cast
    // relies on "arm" being a region attachment in both skins.
    const auto* red = static_cast<const RegionAttachment*>(armSlot.attachment);
    EXPECT_EQ(red->region->name, "arm-red");
    // Attachments the skin lacks come from the default skin.
    EXPECT_NE(skeleton->getAttachment(0, "body"), nullptr);
    // Lookup goes by slot as well as name: slot 0 is "body", which has no "arm" attachment.
    EXPECT_EQ(skeleton->getAttachment(0, "arm"), nullptr);
}

TEST_F(SkeletonRuntimeTest, TranslateScaleAttachmentColourAndDrawOrderTimelines) {
    state->setAnimation(0, animation("extras"), false);
    step(0.1f);
    // Translations are added to the setup position: 10 + 0 here, and 10 + 10 = 20 once the last
    // key is reached.
    EXPECT_FLOAT_EQ(arm().x, 10.0f) << "stepped: the first key holds";
    EXPECT_EQ(skeleton->getDrawOrder()[0]->getData().name, "body");
    step(0.4f);
    EXPECT_FLOAT_EQ(arm().x, 10.0f);
    // Scale runs from 1 to 2 in x and 1 to 3 in y, so half-way gives 1.5 and 2. The same moment
    // also reaches the key that removes the attachment.
    EXPECT_NEAR(arm().scaleX, 1.5f, 1e-3) << "a symmetric curve is half-way at half time";
    EXPECT_NEAR(arm().scaleY, 2.0f, 1e-3);
    EXPECT_EQ(skeleton->findSlot("arm")->attachment, nullptr);
    EXPECT_NEAR(skeleton->findSlot("arm")->color.a, 0.5f, 1e-3);
    std::vector<std::string> order;
    for (const Slot* slot : skeleton->getDrawOrder()) {
        order.push_back(slot->getData().name);
    }
    // The key at 0.25 s moves "body" one place back, from index 0 to 1, and the other slots close
    // up around it.
    EXPECT_THAT(order, ElementsAre("arm", "body", "hitbox"));
    step(0.2f);
    EXPECT_GT(arm().scaleX, 1.7f) << "eased: ahead of a straight line past half time";
    step(0.1f);
    // The key at 0.75 s lists no offsets, which restores the setup order.
    EXPECT_EQ(skeleton->getDrawOrder()[0]->getData().name, "body");
    step(0.2f);
    EXPECT_FLOAT_EQ(arm().x, 20.0f);
    EXPECT_FLOAT_EQ(arm().y, 10.0f);
}

TEST_F(SkeletonRuntimeTest, BoundsSpanTheBoundingBoxesShown) {
    SkeletonBounds bounds;
    bounds.update(*skeleton);
    EXPECT_FLOAT_EQ(bounds.getMinX(), -16.0f);
    EXPECT_FLOAT_EQ(bounds.getMaxY(), 32.0f);
    EXPECT_TRUE(bounds.containsPoint(10, 5));
    // (16, 32) is a corner of the box, so points on the edge count as inside.
    EXPECT_TRUE(bounds.containsPoint(16, 32));
    EXPECT_FALSE(bounds.containsPoint(20, 5));
    skeleton->findSlot("hitbox")->attachment = nullptr;
    // update() starts afresh from the attachments shown now. With the only bounding box gone, the
    // bounds are empty and contain no point, not even the origin.
    bounds.update(*skeleton);
    EXPECT_TRUE(bounds.isEmpty());
    EXPECT_FALSE(bounds.containsPoint(0, 0));
}

TEST_F(SkeletonRuntimeTest, BrokenSkeletonsAreRefusedWithTheirReason) {
    // A valid start shared by the cases below, ending in a comma, so that reading gets as far as
    // the part each case is about.
    const std::string bones = R"("bones": [ { "name": "root" } ], )";
    struct Case {
        std::string json;
        const char* reason;
    };
    // The first parent case names a bone that does exist, but later in the list: order alone is
    // enough for refusal. The last case is well-formed brackets nested 200 deep, refused as
    // malformed because of its depth.
    const Case cases[] = {
        {"{", "malformed JSON"},
        {"[1, 2]", "the skeleton is not a JSON object"},
        {R"({ "bones": [ { "name": "arm", "parent": "root" }, { "name": "root" } ] })",
         "Parent bone not found: root"},
        {R"({ "bones": [ { "name": "root", "parent": "ghost" } ] })", "Parent bone not found: ghost"},
        {R"({ "bones": [ { "name": "a", "parent": "a" } ] })", "Parent bone not found: a"},
        {R"({ "bones": [ { "x": 1 } ] })", "a bone without a name"},
        {"{" + bones + R"("slots": [ { "name": "s", "bone": "ghost" } ] })", "Slot bone not found: ghost"},
        {"{" + bones + R"("slots": [ { "name": "s", "bone": "root", "color": "zz" } ] })", "bad colour \"zz\""},
        {"{" + bones + R"("slots": [ { "name": "s", "bone": "root" } ], "skins": { "default": { "s": { "a": { "path": "ghost" } } } } })",
         "Region not found: ghost"},
        {"{" + bones + R"("skins": { "default": { "ghost": { } } } })", "Skin 'default': slot not found: ghost"},
        {"{" + bones + R"("animations": { "a": { "bones": { "ghost": { } } } } })",
         "Animation 'a': bone not found: ghost"},
        {"{" + bones + R"("animations": { "a": { "slots": { "ghost": { } } } } })",
         "Animation 'a': slot not found: ghost"},
        {"{" + bones + R"("animations": { "a": { "events": [ { "time": 0, "name": "ghost" } ] } } })",
         "Animation 'a': event not found: ghost"},
        {"{" + bones + R"("animations": { "a": { "bones": { "root": { "rotate": [ { "time": 1 }, { "time": 0.5 } ] } } } } })",
         "Animation 'a': key times out of order"},
        {"{" + bones + R"("slots": [ { "name": "s", "bone": "root" } ], "animations": { "a": { "drawOrder": [ { "offsets": [ { "slot": "s", "offset": 5 } ] } ] } } })",
         "Animation 'a': draw order offset out of range"},
        {std::string(200, '[') + std::string(200, ']'), "malformed JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(SkeletonJson::read(c.json, atlas.get(), &error, nullptr), nullptr) << c.json;
        // Only the start of the message is compared, so the reader may add details after the
        // reason.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.json << " gave: " << error;
    }
}

TEST_F(SkeletonRuntimeTest, ContentThatIsNotPlayedIsNamedOnceAndSkipped) {
    const std::string json = R"({
      "bones": [ { "name": "root", "shearX": 10 }, { "name": "b", "parent": "root", "inheritRotation": false } ],
      "ik": [ { "name": "reach" } ],
      "slots": [ { "name": "s", "bone": "root", "blend": "additive" } ],
      "skins": { "default": { "s": {
        "m1": { "type": "mesh", "vertices": [] },
        "m2": { "type": "skinnedmesh" },
        "p": { "type": "point" },
        "w": { "type": "boundingbox", "vertexCount": 1, "vertices": [ 1, 0, 0, 1, 1 ] } } } },
      "animations": { "a": { "bones": { "root": { "shear": [ { "time": 1 } ] } }, "deform": { } } }
    })";
    std::vector<std::string> unsupported;
    std::string error;
    std::unique_ptr<SkeletonData> read = SkeletonJson::read(json, atlas.get(), &error, &unsupported);
    ASSERT_NE(read, nullptr) << error;
    // The names come in the reader's order, not the file's: "ik" stands before "slots" in the text
    // but is named after the slot entry. The mesh and the skinned mesh share one name, which
    // appears once.
    EXPECT_THAT(unsupported, ElementsAre("bone shear", "bone inheritance modes", "slot blend modes",
                                         "ik constraints", "mesh attachments", "point attachments",
                                         "weighted bounding boxes", "bone shear timelines", "deform timelines"));
    EXPECT_EQ(read->defaultSkin->getAttachment(0, "m1"), nullptr);
    // A skipped timeline does not lengthen the animation: the shear key at 1 s is ignored and the
    // duration stays 0.
    EXPECT_FLOAT_EQ(read->findAnimation("a")->duration, 0.0f);
}

} // namespace
