// Building the main menu (without its animated background, which has a benchmark of its own) against
// creating the same sprites and labels raw: the logo, four social buttons, the six right-side plates with
// their icons and the social gaming group's six extension pieces, and the two mode plates with their icons
// and two caption labels each (goal: at most 2x).
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/menus/MainMenu.h"
#include "src/util/FontTable.h"

#include "support/FloorRatio.h"
#include "support/HeadlessGL.h"
#include "support/WhiteTexture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times the creation of the whole menu against a hand-written tree of plain sprites and labels.
// menuFrames registers the needed frame names once, before either loop, since both sides look
// their sprites up by name. Each iteration builds one tree and hands it to releaseCreated, which
// destroys it off the clock. The name lists here drive both the registration and the floor, so a
// change to one of them alters both.
const char* const kSocialFrames[] = {"ButtonFacebook", "ButtonYoutube", "ButtonInstagram", "ButtonIngameNews"};
const char* const kRightIcons[] = {"IconGamecenter", "IconAchievements", "IconLeaderboard",
                                   "IconSettings",   "IconInfo",         "IconMissioninfo"};
const char* const kModeIcons[] = {"IconSinglePlayer", "IconMultiPlayer"};

// Every frame the menu names, as white frames, once.
void menuFrames() {
    // The static makes the lambda run only on the first call, so repetitions and the second
    // benchmark reuse the registered frames.
    static const bool made = [] {
        kmbench::headlessDrawingContext();
        gannet::GNTexture2D* texture = kmbench::whiteTexture("bench_menu_frames", 256, 256);
        kmbench::addWhiteFrame(texture, "Logo", 200.0f, 80.0f);
        for (const char* name : {"ButtonNewPlay", "ButtonNewPlayPressed", "ButtonNewPlaySelect"}) {
            kmbench::addWhiteFrame(texture, name, 220.0f, 64.0f);
        }
        for (const char* name : kSocialFrames) {
            kmbench::addWhiteFrame(texture, name, 44.0f, 44.0f);
            // The second state of a button is found by suffix, so ButtonFacebook also needs
            // ButtonFacebookSelected. The icons further down follow the same pattern with Pressed.
            kmbench::addWhiteFrame(texture, (std::string(name) + "Selected").c_str(), 44.0f, 44.0f);
        }
        for (const char* name : {"ButtonRight1", "ButtonRightPressed1", "ButtonRight1Select"}) {
            kmbench::addWhiteFrame(texture, name, 48.0f, 40.0f);
        }
        for (const char* name : {"ButtonRightExtention", "ButtonRightExtentionPressed", "ButtonRightExtentionSelect"}) {
            kmbench::addWhiteFrame(texture, name, 24.0f, 40.0f);
        }
        for (const char* name : kRightIcons) {
            kmbench::addWhiteFrame(texture, name, 32.0f, 32.0f);
            kmbench::addWhiteFrame(texture, (std::string(name) + "Pressed").c_str(), 32.0f, 32.0f);
        }
        for (const char* name : kModeIcons) {
            kmbench::addWhiteFrame(texture, name, 64.0f, 64.0f);
            kmbench::addWhiteFrame(texture, (std::string(name) + "Pressed").c_str(), 64.0f, 64.0f);
        }
        return true;
    }();
    (void)made;
}

void releaseCreated(benchmark::State& state) {
    // Only creation is to be measured, so the clock stands still while the pool lets go of the
    // tree. Skipping the clearing would keep the nodes of every iteration alive.
    state.PauseTiming();
    gannet::GNPoolManager::sharedPoolManager()->getCurReleasePool()->clear();
    state.ResumeTiming();
}

// Creates one sprite and attaches it to the parent, which then keeps it alive. With a null parent
// only the pool holds it. The returned pointer is borrowed in both cases and must not be used
// after releaseCreated.
gannet::GNSprite* raw(const char* frame, gannet::GNNode* parent) {
    gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrameName(frame);
    if (parent) {
        parent->addChild(sprite);
    }
    return sprite;
}

} // namespace

// One iteration makes 31 sprites and labels under a bare node. These are the logo, 4 social
// buttons, 6 plates with 6 icons and 6 extension pieces, and 2 mode plates with an icon and two
// labels each, so 1 + 4 + 18 + 8.
static void BM_Floor_RawMenuSpritesAndLabels(benchmark::State& state) {
    menuFrames();
    for (auto _ : state) {
        gannet::GNNode* scene = gannet::GNNode::create();
        raw("Logo", scene);
        for (const char* name : kSocialFrames) {
            raw(name, scene);
        }
        // The number of extension pieces falls from plate to plate as 3, 2, 1, 0, 0, 0, which adds
        // up to six. The order of the icons does not affect the total.
        int pieces = 3;
        for (const char* icon : kRightIcons) {
            gannet::GNSprite* plate = raw("ButtonRight1", scene);
            raw(icon, plate);
            for (int piece = 0; piece < pieces; ++piece) {
                raw("ButtonRightExtention", plate);
            }
            // Stops at 0, so the last three plates get no pieces.
            pieces = pieces > 0 ? pieces - 1 : 0;
        }
        for (const char* icon : kModeIcons) {
            gannet::GNSprite* plate = raw("ButtonNewPlay", scene);
            raw(icon, plate);
            for (int label = 0; label < 2; ++label) {
                // Both captions use the same text, font and size on purpose of equal work per
                // label, whatever the plate.
                plate->addChild(gannet::GNLabelTTF::create("Campaign", kestrelmoor::getFontName(2), 20.0f));
            }
        }
        // Marks the tree as used, so that the compiler cannot treat its creation as needless.
        benchmark::DoNotOptimize(scene);
        releaseCreated(state);
    }
}
BENCHMARK(BM_Floor_RawMenuSpritesAndLabels)->Unit(benchmark::kMicrosecond)->Repetitions(5);

static void BM_CreateMainMenu(benchmark::State& state) {
    menuFrames();
    for (auto _ : state) {
        // Only this call and the line after it are on the clock. The frames were registered above,
        // so the figure holds the menu's own work and not that of making white textures.
        kestrelmoor::MainMenu* menu = kestrelmoor::MainMenu::create(0, 0, 0);
        benchmark::DoNotOptimize(menu);
        releaseCreated(state);
    }
}
BENCHMARK(BM_CreateMainMenu)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv) {
    // The measured benchmark stands first and its floor second. Both names must match the
    // functions above, because they are plain strings that the compiler does not check.
    return kmbench::runWithFloorRatios(argc, argv,
                                       kmbench::floorsByPrefix({
                                           {"BM_CreateMainMenu", "BM_Floor_RawMenuSpritesAndLabels"},
                                       }));
}
