/*
 * Feeds small property lists to the animation cache and checks the animations it stores and the
 * text it logs. The helpers put a file together as text from the inside out, the fixture writes
 * it, the cache loads it, and the result is looked up by name. Animations refer to sprite frames
 * by name, so those must be in the shared sprite frame cache beforehand, either from SetUp or from
 * a sheet the file lists. Both caches are singletons, so loops that load the same name repeatedly
 * purge the animation cache in every round.
 */
#include "gannet/sprite_nodes/GNAnimationCache.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace gannet;
using testing::HasSubstr;

namespace {

class GNAnimationCacheTest : public kmtest::TextureCacheFixture {
protected:
    void SetUp() override {
        TextureCacheFixture::SetUp();
        // Frames a, c, d and e exist, told apart by their widths; b does not.
        const std::pair<const char*, float> frames[] = {{"a", 1}, {"c", 3}, {"d", 4}, {"e", 5}};
        for (const auto& frame : frames) {
            // No texture is needed, because the tests read only the width of the rectangle.
            GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
                GNSpriteFrame::createWithTexture(nullptr, GNRect(0, 0, frame.second, 1)), frame.first);
        }
    }

    // Animations hold copies of the sprite frames they were made from.
    static float widthOfFrame(GNAnimation* animation, uint32_t index) {
        // Comparing pointers with the registered frames would fail on copies, so the width tells
        // which frame it is: 3 means "c".
        return frameAt(animation, index)->getSpriteFrame()->getRect().size.width;
    }

    // Fetched anew at each call, because some tests purge the shared cache and a stored pointer
    // would then dangle.
    GNAnimationCache* cache() { return GNAnimationCache::sharedAnimationCache(); }

    static std::string texts(std::initializer_list<const char*> names) {
        // {"a", "b"} gives <array><string>a</string><string>b</string></array>. Names are not
        // escaped, so they must hold no markup characters.
        std::string result = "<array>";
        for (const char* name : names) {
            result += std::string("<string>") + name + "</string>";
        }
        return result + "</array>";
    }

    // Takes frames as ready-made plist text and not as a list of names, so a test can put a value
    // of the wrong type there, such as <dict/>. The time per frame is stored under "delay", where
    // format 2 uses "delayPerUnit".
    static std::string format1(const std::string& name, const std::string& frames,
                               const char* delay = "0.2") {
        return "<key>" + name + "</key><dict><key>frames</key>" + frames + "<key>delay</key><real>" + delay +
               "</real></dict>";
    }

    // The units are passed as text so that a test can write something like "nan". The extra text
    // goes inside the frame's dictionary, which is where a notification belongs.
    static std::string frame2(const char* spriteFrame, const char* delayUnits, const std::string& more = "") {
        return std::string("<dict><key>spriteframe</key><string>") + spriteFrame +
               "</string><key>delayUnits</key><real>" + delayUnits + "</real>" + more + "</dict>";
    }

    static std::string animationFile(const std::string& animations, const std::string& properties = "") {
        std::string body = "<key>animations</key><dict>" + animations + "</dict>";
        // With no properties the whole key is left out, not written as an empty dictionary. Such a
        // file has no format number and is read as format 1, which several tests rely on.
        if (!properties.empty()) {
            body += "<key>properties</key><dict>" + properties + "</dict>";
        }
        return plist(body);
    }

    static std::string version1() { return "<key>format</key><integer>1</integer>"; }
    static std::string version2() { return "<key>format</key><integer>2</integer>"; }

    // The cast is not checked: it holds as long as the array contains nothing but GNAnimationFrame
    // objects. The index must be below the array's count.
    static GNAnimationFrame* frameAt(GNAnimation* animation, uint32_t index) {
        return static_cast<GNAnimationFrame*>(animation->getFrames()->objectAtIndex(index));
    }
};

} // namespace

// Frame "b" is not registered, so "walk" keeps two of its three frames, while "idle" is complete.
TEST_F(GNAnimationCacheTest, Format1FramesLastOneUnitAndMissingFramesAreLeftOut) {
    writeText("anim.plist",
              animationFile(format1("walk", texts({"a", "b", "c"})) + format1("idle", texts({"d"}))));
    kmtest::LogCapture capture;
    cache()->addAnimationsWithFile("anim.plist");
    // The whole log is compared, so loading "idle" must add no line of its own.
    EXPECT_EQ(capture.take(), "Gannet: Warning: gannet: GNAnimationCache: Animation 'walk' refers to frame "
                              "'b' which is not currently "
                              "in the GNSpriteFrameCache. This frame will not be added to the animation.\n"
                              "Gannet: Warning: gannet: GNAnimationCache: An animation in your dictionary "
                              "refers to a frame which is "
                              "not in the GNSpriteFrameCache. Some or all of the frames for the animation "
                              "'walk' may be missing.\n");
    GNAnimation* walk = cache()->animationByName("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->getFrames()->count(), 2u);
    EXPECT_FLOAT_EQ(widthOfFrame(walk, 0), 1.0f);
    // Frame "c" moves up to index 1, leaving no gap where "b" would have been.
    EXPECT_FLOAT_EQ(widthOfFrame(walk, 1), 3.0f);
    // Format 1 gives no units, so each frame that was kept counts as one: 1 + 1 = 2.
    EXPECT_FLOAT_EQ(walk->getTotalDelayUnits(), 2.0f);
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.2f);
    // The file says nothing about loops or restoring the frame, so this value and the next are
    // defaults.
    EXPECT_EQ(walk->getLoops(), 1u);
    EXPECT_FALSE(walk->getRestoreOriginalFrame());
    EXPECT_NE(cache()->animationByName("idle"), nullptr);
}

// The two formats differ when no frame can be found: format 1 stores nothing, while format 2
// stores an animation without frames.
TEST_F(GNAnimationCacheTest, AllFramesMissingDropsAFormat1AnimationButKeepsAFormat2One) {
    writeText("v1.plist", animationFile(format1("gone", texts({"b", "x"}))));
    kmtest::LogCapture capture;
    cache()->addAnimationsWithFile("v1.plist");
    EXPECT_THAT(capture.take(),
                HasSubstr("Warning: gannet: GNAnimationCache: None of the frames for animation "
                          "'gone' were found in the GNSpriteFrameCache. Animation is not being "
                          "added to the Animation Cache.\n"));
    EXPECT_EQ(cache()->animationByName("gone"), nullptr);

    writeText("v2.plist", animationFile("<key>empty</key><dict><key>frames</key><array>" + frame2("b", "1") +
                                            "</array><key>delayPerUnit</key><real>0.1</real></dict>",
                                        version2()));
    cache()->addAnimationsWithFile("v2.plist");
    GNAnimation* empty = cache()->animationByName("empty");
    ASSERT_NE(empty, nullptr);
    // A lookup that returns an animation is therefore no promise of a first frame; code that plays
    // one has to allow for a count of 0.
    EXPECT_EQ(empty->getFrames()->count(), 0u);
}

TEST_F(GNAnimationCacheTest, Format2ReadsUnitsLoopsAndNotifications) {
    struct Case {
        // nullptr leaves the key out of the file and "" writes it with an empty text. Both must
        // give one loop, while "0" has to come through as 0 and not be taken for a missing value.
        const char* loops;
        uint32_t expected;
    };
    const Case cases[] = {{nullptr, 1}, {"", 1}, {"0", 0}, {"3", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops ? c.loops : "missing");
        // Without the purge, a file that failed to load would go unnoticed, as "hit" from the
        // round before would still be found.
        GNAnimationCache::purgeSharedAnimationCache();
        const std::string loops =
            c.loops ? std::string("<key>loops</key><string>") + c.loops + "</string>" : "";
        writeText(
            "v2.plist",
            animationFile(
                "<key>hit</key><dict><key>frames</key><array>" + frame2("a", "1") +
                    frame2("c", "2", "<key>notification</key><dict><key>x</key><string>y</string></dict>") +
                    frame2("d", "3") + "</array><key>delayPerUnit</key><real>0.5</real>" + loops +
                    "<key>restoreOriginalFrame</key><true/></dict>",
                version2()));
        cache()->addAnimationsWithFile("v2.plist");
        GNAnimation* hit = cache()->animationByName("hit");
        ASSERT_NE(hit, nullptr);
        // The units add up to 1 + 2 + 3 = 6, and at 0.5 seconds a unit the duration is 3 seconds.
        EXPECT_FLOAT_EQ(hit->getTotalDelayUnits(), 6.0f);
        EXPECT_FLOAT_EQ(hit->getDuration(), 3.0f);
        EXPECT_EQ(hit->getLoops(), c.expected);
        EXPECT_TRUE(hit->getRestoreOriginalFrame());
        ASSERT_EQ(hit->getFrames()->count(), 3u);
        EXPECT_FLOAT_EQ(widthOfFrame(hit, 2), 4.0f);
        // Only the second frame carries a notification, so the first must have no user info at
        // all, not an empty dictionary.
        EXPECT_EQ(frameAt(hit, 0)->getUserInfo(), nullptr);
        ASSERT_NE(frameAt(hit, 1)->getUserInfo(), nullptr);
        EXPECT_STREQ(frameAt(hit, 1)->getUserInfo()->valueForKey("x")->getCString(), "y");
    }
}

// Frame "tank" is not among those from SetUp. The animation can find it only if the sheet is
// loaded before the animation's frames are looked up.
TEST_F(GNAnimationCacheTest, SheetsNamedByTheFileAreReadFirstRelativeToIt) {
    writeText(
        "anims/units.plist",
        plist("<key>frames</key><dict><key>tank</key><dict><key>frame</key><string>{{0,0},{2,2}}</string>"
              "</dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict>"));
    // The sheet's metadata names no picture, so one is written beside it under the same base name.
    writePng("anims/units.png", 4, 4);
    // The sheet is listed as "units.plist" but lies in anims/, so it is found only if the name is
    // resolved against the folder of the animation file.
    writeText("anims/tank.plist",
              animationFile(format1("roll", texts({"tank"})), "<key>format</key><integer>1</integer>"
                                                              "<key>spritesheets</key>" +
                                                                  texts({"units.plist"})));
    cache()->addAnimationsWithFile("anims/tank.plist");
    GNAnimation* roll = cache()->animationByName("roll");
    ASSERT_NE(roll, nullptr);
    ASSERT_NE(GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("tank"), nullptr);
    // 2 is the width in the sheet's {{0,0},{2,2}}, so the frame really came from there.
    EXPECT_FLOAT_EQ(widthOfFrame(roll, 0), 2.0f);
}

TEST_F(GNAnimationCacheTest, NamedAnimations) {
    GNAnimation* first = GNAnimation::create();
    GNAnimation* second = GNAnimation::create();
    cache()->addAnimation(first, "x");
    // One reference from create() and one held by the cache. Adding another animation under the
    // same name releases the first, which brings it back to 1.
    EXPECT_EQ(first->retainCount(), 2u);
    cache()->addAnimation(second, "x");
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(cache()->animationByName("x"), second);

    kmtest::LogCapture capture;
    EXPECT_EQ(cache()->animationByName("unknown"), nullptr);
    // Looking up or removing a null name must do nothing and log nothing, just like looking up an
    // unknown name.
    EXPECT_EQ(cache()->animationByName(nullptr), nullptr);
    cache()->removeAnimationByName(nullptr);
    EXPECT_EQ(capture.take(), "");
    cache()->removeAnimationByName("x");
    EXPECT_EQ(cache()->animationByName("x"), nullptr);
}

TEST_F(GNAnimationCacheTest, TruncatedAndLyingFilesGiveAClearErrorAndNeverCrash) {
    // Loads without trouble when left whole, so the truncated case fails only because its last 20
    // characters are cut off.
    const std::string valid = animationFile(format1("walk", texts({"a"})));
    struct Case {
        const char* what;
        // Empty means that no file is written and a name that does not exist is loaded.
        std::string content;
        // Part of the expected log; nullptr means the log is not checked.
        const char* message;
        // The animation that must be in the cache afterwards; nullptr means that "walk" must not
        // be there.
        const char* added;
    };
    // Two kinds of outcome are covered. If the file cannot be read, its top level is no dictionary
    // or its format is 3, nothing is added. If only one entry is bad, such as a frame name that is
    // no text or a sheet that is missing, the rest must still load. The odd numbers case checks
    // only that "walk" is added, not which values it ends up with.
    const Case cases[] = {
        {"missing file", "", "Assert failed: GNAnimationCache: File could not be found", nullptr},
        {"truncated", valid.substr(0, valid.size() - 20),
         "Assert failed: GNAnimationCache: File could not be found", nullptr},
        {"an array at the top", "<plist version=\"1.0\"><array/></plist>",
         "Assert failed: GNAnimationCache: File could not be found", nullptr},
        {"no animations", plist("<key>properties</key><dict/>"),
         "Warning: gannet: GNAnimationCache: No animations were found in provided dictionary.", nullptr},
        {"animations is a text", plist("<key>animations</key><string>walk</string>"),
         "No animations were found in provided dictionary.", nullptr},
        {"format 3", animationFile(format1("walk", texts({"a"})), "<key>format</key><integer>3</integer>"),
         "Assert failed: Invalid animation format", nullptr},
        {"an animation that is a text",
         animationFile("<key>bad</key><string>x</string>" + format1("walk", texts({"a"}))),
         "Animation 'bad' is not a dictionary", "walk"},
        {"frames that are no array", animationFile(format1("walk", "<dict/>")),
         "Animation 'walk' found in dictionary without any frames - cannot add to animation cache.", nullptr},
        {"frame names that are no texts",
         animationFile(format1("walk", "<array><dict/><array/><string>a</string></array>")),
         "Some or all of the frames for the animation 'walk' may be missing.", "walk"},
        {"version 2 frames that are no dictionaries",
         animationFile("<key>walk</key><dict><key>frames</key><array><string>a</string>" + frame2("a", "1") +
                           "</array></dict>",
                       version2()),
         "refers to frame '' which is not currently in the GNSpriteFrameCache", "walk"},
        {"a notification that is no dictionary",
         animationFile("<key>walk</key><dict><key>frames</key><array>" +
                           frame2("a", "1", "<key>notification</key><string>n</string>") + "</array></dict>",
                       version2()),
         nullptr, "walk"},
        {"odd numbers",
         animationFile("<key>walk</key><dict><key>frames</key><array>" + frame2("a", "nan") +
                           "</array><key>loops</key><string>-1</string><key>delayPerUnit</key>"
                           "<string>1e99</string></dict>",
                       version2()),
         nullptr, "walk"},
        {"sheets that are no array",
         animationFile(format1("walk", texts({"a"})),
                       version1() + "<key>spritesheets</key><string>s</string>"),
         nullptr, "walk"},
        {"a sheet outside the resource folders",
         animationFile(format1("walk", texts({"a"})),
                       version1() + "<key>spritesheets</key>" + texts({"../../outside.plist"})),
         "leaves the resource folders", "walk"},
        {"a sheet that is missing",
         animationFile(format1("walk", texts({"a"})),
                       version1() + "<key>spritesheets</key>" + texts({"nope.plist"})),
         "Couldn't read sprite sheet nope.plist", "walk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have stored "walk", which would break the cases that expect it to be
        // absent and hide a failure in those that expect it.
        GNAnimationCache::purgeSharedAnimationCache();
        const char* file = c.content.empty() ? "absent.plist" : "bad.plist";
        if (!c.content.empty()) {
            writeText(file, c.content);
        }
        kmtest::LogCapture capture;
        // The "Assert failed" messages are only log lines here: the call returns and the loop goes
        // on to the next case.
        cache()->addAnimationsWithFile(file);
        const std::string log = capture.take();
        if (c.message) {
            EXPECT_THAT(log, HasSubstr(c.message));
        }
        if (c.added) {
            EXPECT_NE(cache()->animationByName(c.added), nullptr);
        } else {
            // Checks "walk" even where the file never mentions it; since the cache was purged, any
            // "walk" found would have come from this file.
            EXPECT_EQ(cache()->animationByName("walk"), nullptr);
        }
    }

    kmtest::LogCapture capture;
    cache()->addAnimationsWithFile(nullptr);
    cache()->addAnimationsWithDictionary(nullptr, nullptr);
    // Exactly two lines are expected: a null file name stops after its own message and does not go
    // on to complain about a missing dictionary, and a null dictionary is treated like one without
    // animations.
    EXPECT_EQ(capture.take(),
              "Gannet: Error: Assert failed: Invalid texture file name\n"
              "Gannet: Warning: gannet: GNAnimationCache: No animations were found in provided "
              "dictionary.\n");
}

// With a null file name there is no folder to resolve against, so "units.plist" is opened as
// written. The absolute path is refused, but that must not stop the other sheet or the animation
// from loading.
TEST_F(GNAnimationCacheTest, SheetNamesWithoutAFileAreTakenAsTheyAre) {
    // The frame's dictionary is empty, since this test needs only the name "tank" to exist.
    writeText("units.plist",
              plist("<key>frames</key><dict><key>tank</key><dict/></dict><key>metadata</key><dict><key>format"
                    "</key><integer>2</integer></dict>"));
    writePng("units.png", 4, 4);
    GNDictionary* dictionary = GNDictionary::create();
    GNDictionary* properties = GNDictionary::create();
    // The closing nullptr ends the argument list and is not an element, so the array holds two
    // names.
    properties->setObject(
        GNArray::create(GNString::create("units.plist"), GNString::create("/abs.plist"), nullptr),
        "spritesheets");
    // The format is a text here, where the files above use an integer; it has to be understood in
    // both forms.
    properties->setObject(GNString::create("1"), "format");
    dictionary->setObject(properties, "properties");
    GNDictionary* animations = GNDictionary::create();
    GNDictionary* roll = GNDictionary::create();
    // No delay is given either, and the animation must still be added.
    roll->setObject(GNArray::create(GNString::create("tank"), nullptr), "frames");
    animations->setObject(roll, "roll");
    dictionary->setObject(animations, "animations");

    kmtest::LogCapture capture;
    cache()->addAnimationsWithDictionary(dictionary, nullptr);
    EXPECT_THAT(capture.take(), HasSubstr("/abs.plist leaves the resource folders"));
    // Relies on "tank" from units.plist: a format 1 animation with none of its frames found would
    // not have been stored.
    EXPECT_NE(cache()->animationByName("roll"), nullptr);
}
