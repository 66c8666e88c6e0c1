// One frame of the battle HUD: its edge buttons, the player panel, the gold panels counting towards a new
// value, an icon bar of 17 buttons, and the sepia layer and the letterbox bars of the replay look, visited
// and advanced by a sixtieth of a second. The floor draws as many quads with as many draw calls, straight
// from one buffer with the engine's sprite program. The goal is a ratio of at most 1.5.
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base_nodes/GNNode.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/IconSelectionBar.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/NumberLabel.h"
#include "src/object/Context.h"
#include "src/object/PlayerMessage.h"
#include "src/players/HumanPlayer.h"
#include "src/util/Resolution.h"

#include "support/FloorRatio.h"
#include "support/HeadlessGL.h"
#include "support/SeparateQuads.h"
#include "support/SideBySide.h"
#include "support/WhiteTexture.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdint>

using namespace kestrelmoor;

namespace {

constexpr int kBarButtons = 17;
constexpr float kFrame = 1.0f / 60.0f;

class HudFrame {
public:
    HudFrame() {
        kmbench::headlessDrawingContext();
        mTexture = kmbench::whiteTexture("bench_hud_frames", 64, 64);
        const struct {
            const char* name;
            float width;
            float height;
        } frames[] = {{"ButtonRight1", 48, 40},     {"ButtonLeft1", 48, 40},        {"IconEndturn", 32, 32},
                      {"IconPause", 32, 32},        {"IconSkip", 32, 32},           {"CurrencyInfoMiddle", 8, 24},
                      {"CurrencyInfoEdge", 12, 24}, {"GoldIcon", 20, 20},           {"PlayerInfoMiddle", 8, 28},
                      {"PlayerInfoEdge", 12, 28},   {"PLayerInfoFlag_Neutral", 24, 16}, {"ReplayIcon", 40, 24},
                      {"WingArrow", 24, 24},        {"BarIcon", 32, 32}};
        for (const auto& frame : frames) {
            kmbench::addWhiteFrame(mTexture, frame.name, frame.width, frame.height);
        }
        const int k = atlasScaleFactor;
        kmbench::whiteTexture("gfx/numbers.PNG", 16 * 6 * k, 9 * k);

        mPlayer = HumanPlayer::create(1, 0, 100, 0, 0, false);
        getGameContext()->setObject("active.player", mPlayer.get());
        mHud = GlobalHud::create(nullptr, getGameContext(), 1);
        gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
        IconSelectionBar* bar =
            IconSelectionBar::create(gannet::GNSize(window.width, 40.0f), false, 6, gannet::GNPoint(6, -5), gannet::GNSizeZero);
        for (int32_t id = 0; id < kBarButtons; ++id) {
            bar->addButton(id, MenuButtonSprite::create("BarIcon", nullptr, nullptr, nullptr));
        }
        bar->layout(false, 0.0f);
        bar->setPositionY(40.0f);
        mHud->addChild(bar, 1);
        mHud->showPlayerInfo(mPlayer.get(), nullptr);
        mHud->getSepiaLayer()->setVisible(true);
        mHud->getSepiaLayer()->setColor({136, 120, 66});
        mHud->getSepiaLayer()->setOpacity(82);
        mHud->getLetterboxTop()->setPositionY(window.height - GlobalHud::kLetterboxHeight);
        mHud->getLetterboxBottom()->setPositionY(GlobalHud::kLetterboxHeight);
        mHud->onEnter();
        for (int i = 0; i < 30; ++i) {
            step();
        }
    }

    // Whenever the gold has counted up to its new value, it changes again, so that it always counts.
    void step() {
        if (mHud->getGoldLabel()->getNumber() == mGold) {
            const int32_t old = mGold;
            mGold = mGold == 100 ? 190 : 100;
            PlayerMessage change(89, mGold, old, mPlayer.get());
            mHud->onGameEvent(&change);
        }
        mHud->visit();
        gannet::GNDirector::sharedDirector()->getScheduler()->update(kFrame);
        glFlush();
    }

    uint32_t drawCalls() {
        const uint32_t before = gannet::g_uNumberOfDraws;
        mHud->visit();
        return gannet::g_uNumberOfDraws - before;
    }

    gannet::GNTexture2D* getTexture() const { return mTexture; }

private:
    gannet::GNTexture2D* mTexture = nullptr;
    gannet::GNRetained<HumanPlayer> mPlayer;
    gannet::GNRetained<GlobalHud> mHud;
    int32_t mGold = 100;
};

} // namespace

static void BM_HudFrame(benchmark::State& state) {
    // Made once and kept to the end of the run, past the last repetition.
    static HudFrame& hud = *new HudFrame();
    const uint32_t calls = hud.drawCalls();
    kmbench::SeparateQuads floor(calls, hud.getTexture());
    kmbench::runSideBySide(state, calls, [&] { hud.step(); }, [&] { floor.step(); });
    state.counters["draw_calls"] = calls;
}
BENCHMARK(BM_HudFrame)->Repetitions(5);

int main(int argc, char** argv) {
    const int result = kmbench::runWithFloorRatios(argc, argv);
    gannet::GNPoolManager::purgePoolManager();
    return result;
}
