// A peer's match file, whatever its bytes, goes the way an opened online match goes on this device: the
// battle is read from it (a file that does not read gives no battle, as the loading scene refuses it), the
// turn passes to this device, the peer's recorded turn is replayed at once, and the battle is left. Nothing
// crashes or leaks, and no replay still runs once the frames that hand the turn over have passed (played at
// once, a whole turn takes one frame). One headless GL context and one director for the whole run. Seeds in corpus/matchturndata/ are the
// online tests' match files (a game test keeps them current).
#include "FuzzSupport.h"
#include "GLFuzzSupport.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "src/app/GameLayerReset.h"
#include "src/object/GameEventDispatcher.h"
#include "src/players/ActionRecorder.h"
#include "src/scenes/GameScene.h"
#include "src/scenes/TurnHandler.h"
#include "src/util/SaveFiles.h"
#include "tests/support/BattleLevels.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/LevelDescription.h"
#include "tests/support/OnlineMatch.h"
#include "tests/support/PlaceholderMapFrames.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The peer moved last; the match goes on.
constexpr int kOpponentMovedStatus = 4;
// The turn screen's delay, the replay's start delay and its one fast frame take well under this.
constexpr int kMostFrames = 240;

class Stage : public gannet::GNEGLView {
public:
    Stage() { setFrameSize(480.0f, 320.0f); }
    // The context's window stays for the whole run.
    void end() override {}

private:
    kmfuzz::HeadlessGL mGL;
};

// Resource and writable folders of their own; the mission script the battle level names.
class Folders {
public:
    Folders() {
        char pattern[] = "/tmp/km-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::fprintf(stderr, "no scratch folder\n");
            std::exit(1);
        }
        mRoot = pattern;
        std::filesystem::create_directories(mRoot / "resources" / "lua");
        std::filesystem::create_directories(mRoot / "writable");
        std::ofstream(mRoot / "resources" / "lua" / "mission1") << "function onStart() end\n";
        gannet::gnSetResourceRootPath((mRoot / "resources").string());
        gannet::gnSetWritableRootPath((mRoot / "writable").string());
        gannet::GNFileUtils::purgeFileUtils();
    }
    ~Folders() {
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;

private:
    std::filesystem::path mRoot;
};

struct Run {
    Run() {
        gannet::GNDirector::sharedDirector()->setOpenGLView(&stage);
        kmfuzz::require(kmtest::registerPlaceholderMapFrames());
        empty = gannet::GNScene::create();
        gannet::GNDirector::sharedDirector()->runWithScene(empty.get());
        stepper.step(1);
    }

    void frame() { stepper.step(1); }

    // The battle leaves the stage, and nothing of it stays for the next input.
    void leave(gannet::GNRetained<kestrelmoor::GameScene>* battle) {
        gannet::GNDirector::sharedDirector()->replaceScene(empty.get());
        frame();
        frame();
        battle->reset();
        kestrelmoor::GameEventDispatcher::sharedInstance()->dropQueuedEvents();
        kestrelmoor::resetGameLayer();
        kmfuzz::HeadlessGL::drainPool();
    }

    kmtest::FrameStepper stepper;
    Stage stage;
    Folders folders;
    gannet::GNRetained<gannet::GNScene> empty;
};

void loadLevels() {
    std::string error;
    if (!kmtest::loadLevelDescription(kmtest::battleLevelsDescription({kmtest::savedBattleLevel()}), &error)) {
        std::fprintf(stderr, "no level: %s\n", error.c_str());
        std::exit(1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Left to the end of the process: the director and the context go with it.
    static Run& run = *new Run();
    kestrelmoor::resetGameLayer();
    loadLevels();
    gannet::GNRetained<mvutil::TurnbasedMatch> match = kmtest::makeOnlineMatch(kOpponentMovedStatus);
    {
        std::ofstream file(kestrelmoor::getMatchFilePath(kmtest::kOnlineMatchId), std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    gannet::GNRetained<kestrelmoor::GameScene> battle(kestrelmoor::GameScene::createWithMatch(match.get()));
    if (battle) {
        gannet::GNDirector::sharedDirector()->replaceScene(battle.get());
        run.frame();
        run.frame();
        // As the loading scene hands an opened match over.
        battle->getTurnHandler()->resumeOnlineMatch();
        kmtest::playUntilTurnBegins([] { run.frame(); }, kMostFrames);
        kestrelmoor::ActionRecorder* recorder = kestrelmoor::ActionRecorder::peekSharedInstance();
        kmfuzz::require(!recorder || !recorder->isReplayMode());
    }
    run.leave(&battle);
    kestrelmoor::deleteMatchFile(kmtest::kOnlineMatchId);
    return 0;
}
