// The battle HUD driven the way a mission script and the game drive it: the input is a list of steps, each
// a message 71 to 88 with any parameters, a blocked or unblocked button id, a mission message (any id,
// status and text), a replay's start or end, controls going or coming back, a popup opening or closing, or
// time passing. Nothing crashes; once the slides are over the menu and end-turn buttons show only while
// their permission and the HUD's state allow it, and the HUD holds one subtitle at most.
// One headless GL context for the whole run.
#include "FuzzSupport.h"
#include "GLFuzzSupport.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/Subtitle.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/MissionMessage.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/hud/MissionManager.h"
#include "src/hud/ScriptMission.h"
#include "src/util/PauseCounters.h"

#include <cstddef>
#include <cstdint>

using namespace kestrelmoor;

namespace {

void run(float seconds) {
    gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
    for (float passed = 0.0f; passed < seconds; passed += 0.05f) {
        scheduler->update(0.05f);
    }
}

void dispatch(Message&& message) {
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

class Steps {
public:
    Steps(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool done() const { return mAt >= mSize; }
    uint8_t next() { return mAt < mSize ? mData[mAt++] : 0; }
    int32_t nextInt() { return static_cast<int32_t>(static_cast<int8_t>(next())); }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// The permissions the messages gave, as the HUD should hold them.
struct Permissions {
    bool endTurn = true;
    bool menu = true;
};

int subtitleCount(GlobalHud* hud) {
    int count = 0;
    if (gannet::GNArray* children = hud->getChildren()) {
        for (gannet::GNObject* child : *children) {
            count += dynamic_cast<Subtitle*>(child) ? 1 : 0;
        }
    }
    return count;
}

void checkSettled(GlobalHud* hud, const Permissions& allowed) {
    run(0.6f);
    const bool free = !hud->isPopupOpen() && !hud->areControlsHidden() && !hud->isGameOver() && !hud->isReplaying();
    kmfuzz::require(!hud->getMenuButton()->isVisible() || (allowed.menu && free));
    kmfuzz::require(!hud->getEndTurnButton()->isVisible() || (allowed.endTurn && free));
    kmfuzz::require(subtitleCount(hud) <= 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::HeadlessGL gl;
    static gannet::GNScene* stage = [] {
        gannet::GNScene* scene = gannet::GNScene::create();
        scene->retain();
        scene->onEnter();
        return scene;
    }();
    GlobalHud* hud = GlobalHud::create(nullptr, getGameContext(), 1);
    kmfuzz::require(hud != nullptr);
    stage->addChild(hud);
    dispatch(Message(kGameStartedEvent, 0, 0));
    run(0.05f);

    Permissions allowed;
    Steps steps(data, size);
    while (!steps.done()) {
        const uint8_t step = steps.next();
        switch (step % 8) {
        case 0: {
            const int32_t id = kEnableEndTurnEvent + steps.next() % 18;
            const int32_t first = steps.nextInt();
            const int32_t second = steps.nextInt();
            if (id == kEnableEndTurnEvent || id == kDisableEndTurnEvent) {
                allowed.endTurn = id == kEnableEndTurnEvent;
            } else if (id == kEnableEndTurnEvent + 2 || id == kEnableEndTurnEvent + 3) {
                allowed.menu = id == kEnableEndTurnEvent + 2;
            }
            dispatch(Message(id, first, second));
            break;
        }
        case 1:
            hud->blockButton(steps.nextInt());
            break;
        case 2:
            hud->unblockButton(steps.nextInt());
            break;
        case 3: {
            const uint8_t flags = steps.next();
            ScriptMissionSaveRecord saved;
            saved.id = steps.nextInt();
            saved.primary = (flags & 1) != 0;
            saved.text = (flags & 2) != 0 ? "Hold the line" : "";
            saved.status = flags >> 2;
            ScriptMission* mission = ScriptMission::create(saved.id, saved.primary, "", {});
            mission->applySaveData(saved);
            MissionManager::sharedInstance()->insertMission(mission);
            MissionMessage changed(kMissionChangedEvent, mission);
            GameEventDispatcher::sharedInstance()->dispatchEvent(&changed);
            break;
        }
        case 4:
            if ((step & 8) != 0) {
                dispatch(TwoPlayerMessage(kReplayStartsEvent, 0, 0, nullptr, nullptr));
            } else {
                dispatch(Message(kReplayFinishedEvent, 0, 0));
            }
            break;
        case 5:
            dispatch(Message((step & 8) != 0 ? kSequenceStartsEvent : kSequenceEndsEvent, (step >> 4) & 1, 0));
            break;
        case 6:
            dispatch(Message((step & 8) != 0 ? kPopupOpenedEvent : kPopupClosedEvent, 0, 0));
            break;
        default:
            run(static_cast<float>(steps.next() % 40) * 0.05f);
            break;
        }
        kmfuzz::require(subtitleCount(hud) <= 1);
    }
    checkSettled(hud, allowed);

    stage->removeChild(hud, true);
    MissionManager::purge();
    resetInputBlock();
    kmfuzz::HeadlessGL::drainPool();
    return 0;
}
