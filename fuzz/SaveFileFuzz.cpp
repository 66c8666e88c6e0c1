// A battle save or match file comes from the other player's device: the battle scene restores one from
// any bytes, with the stand-in blocks of the other subsystems and the save tests' level, and either
// builds the battle or refuses it, never crashing. Seeds are the save tests' saves of versions 9, 10 and
// 11 (a game test keeps them current).
#include "GLFuzzSupport.h"
#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNFileUtils.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/object/GameEventDispatcher.h"
#include "src/scenes/GameScene.h"
#include "src/util/SaveFiles.h"
#include "tests/support/BattleLevels.h"
#include "tests/support/LevelDescription.h"
#include "tests/support/PlaceholderMapFrames.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kestrelmoor;

namespace {

// The byte that holds the game mode in every save.
constexpr size_t kGameModeOffset = 8;

struct Battleground {
    Battleground() {
        gannet::GNConfiguration::sharedConfiguration()->gatherGPUInfo();
        gannet::gnSetWritableRootPath(folder.path());
        gannet::GNFileUtils::purgeFileUtils();
        if (!kmtest::registerPlaceholderMapFrames()) {
            std::fprintf(stderr, "no map frames\n");
            std::exit(1);
        }
        std::string error;
        if (!kmtest::loadLevelDescription(kmtest::battleLevelsDescription({kmtest::savedBattleLevel()}), &error)) {
            std::fprintf(stderr, "no level: %s\n", error.c_str());
            std::exit(1);
        }
        match = mvutil::TurnbasedMatch::create("", "fuzz", {"p1", "p2"}, 0, 1, nullptr, 0, false);
    }

    kmfuzz::HeadlessGL gl;
    kmfuzz::ScratchFolder folder;
    mvutil::TurnbasedMatch* match = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Battleground* battleground = new Battleground();
    const bool online = size > kGameModeOffset && data[kGameModeOffset] == GameSetup::kOnlineMatch;
    const std::string name = online ? getMatchFileName("fuzz") : getSavegameFileName(1, 0);
    battleground->folder.write(name, data, size);
    GameScene* battle = online ? GameScene::createWithMatch(battleground->match) : GameScene::createFromSave(1, 0, false);
    // The battle and what it queued go before the next input; the director cleans a scene up as it lets it go.
    if (battle) {
        battle->cleanup();
    }
    kmfuzz::HeadlessGL::drainPool();
    for (int i = 0; i < 4; ++i) {
        GameEventDispatcher::sharedInstance()->update(0.0f);
    }
    kmfuzz::HeadlessGL::drainPool();
    return 0;
}
