// The sounds of a mine search and of a sonar ping on the real sound system: each plays while its search
// runs and stops when the search ends by itself or by task 90. When the unit goes mid-search, the mine
// search lets its sound play out and the sonar cuts its own short.
#include "gannet/base/GNServiceHooks.h"
#include "service/core/Framework.h"
#include "src/audio/SoundSystem.h"
#include "src/object/Float.h"
#include "src/units/DetectMineComponent.h"
#include "src/units/SonarComponent.h"
#include "src/util/PauseCounters.h"
#include "support/CombatFixture.h"
#include "support/ResourceFolders.h"
#include "support/SoundFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kmtest::TestUnit;

class SearchSoundTest : public kmtest::CombatFixture {
protected:
    // The base fixture is set up first. The runner is a process-wide hook that lets work handed to
    // the main thread run through the framework. The tones are registered here, before startMap
    // first asks for the sound system.
    void SetUp() override {
        CombatFixture::SetUp();
        gannet::setMainThreadTaskRunner(&mvutil::Framework::runMainThreadTasks);
        sounds = std::make_unique<kmtest::ResourceFolders>();
        for (const char* name : {"sfx_mine_scan", "sfx_sonar"}) {
            const std::vector<unsigned char> bytes = kmtest::toneBytes(44100, 1, 22050);
            // The resource is stored under its folder and extension, as "sounds/sfx_sonar.ogg",
            // while playing() reports the bare "sfx_sonar" that the tests compare with.
            sounds->addResource(std::string("sounds/") + name + ".ogg", std::string(bytes.begin(), bytes.end()));
        }
    }
    // The order matters: the combat map goes while the sound system still exists, then the shared
    // sound system, then the engine. The sound files are released last, after the code that was
    // started over them. The runner is set back to null so that a later test does not inherit it.
    void TearDown() override {
        CombatFixture::TearDown();
        kestrelmoor::SoundSystem::purgeSharedInstance();
        kmtest::tearDownSoundEngine();
        gannet::setMainThreadTaskRunner(nullptr);
        sounds.reset();
    }

    // A fresh map at the speed, and the sound system started over the test's sounds.
    void startMap(float speed) {
        // Run once per case. The player and the speed are put into the game context after the new
        // map is made.
        makeCombatMap();
        kestrelmoor::getGameContext()->setObject("active.player", me);
        kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(speed));
        ASSERT_NE(kestrelmoor::SoundSystem::sharedInstance(), nullptr);
    }

    TestUnit* searcherAt(int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(kNoisyDetectorType, me, column, row);
        // With the game context as parent, a lookup such as "animation.speed" that the unit's own
        // context cannot answer goes on to the values set in startMap.
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        kestrelmoor::DetectMineComponent* component = kestrelmoor::DetectMineComponent::create(unit, 0, "detectMine");
        // The component is registered twice: in the unit's component list and in the slot that
        // getDetectMineComponent() reads. The tests use that getter to ask whether the search is
        // running.
        unit->addComponent(component);
        unit->setDetectMineComponent(component);
        return unit;
    }
    TestUnit* sonarAt(int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(kNoisySonarShipType, me, column, row);
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        kestrelmoor::SonarComponent* component = kestrelmoor::SonarComponent::create(unit, 0, "sonar");
        unit->addComponent(component);
        unit->setSonarComponent(component);
        return unit;
    }

    // Names of the engine's playing players.
    static std::vector<std::string> playing() {
        std::vector<std::string> names;
        for (mvutil::AudioPlayer* player : mvutil::SoundEngine::sharedInstance()->getActivePlayers()) {
            // Being in the active list is not taken as playing, so the state is checked as well.
            if (player->getState() == mvutil::AudioPlayer::kStatePlaying) {
                names.push_back(player->getSoundName());
            }
        }
        return names;
    }

    // What played out is stopped before the next case.
    static void stopAll() {
        // The list is held as a copy, so stopping a player cannot disturb the loop even if the
        // engine's own list changes.
        const std::vector<mvutil::AudioPlayer*> players = mvutil::SoundEngine::sharedInstance()->getActivePlayers();
        for (mvutil::AudioPlayer* player : players) {
            player->stop();
        }
    }

    std::unique_ptr<kmtest::ResourceFolders> sounds;
};

// ByItself lets time run past the end of the search, TaskNinety sends task 90 to the unit, and
// UnitGoes calls the component's cleanup() and then stops the unit's actions.
enum class Ending { ByItself, TaskNinety, UnitGoes };

struct Case {
    const char* name;
    Ending ending;
    // True when the sound must still be heard right after the ending.
    bool playsOn;
};

TEST_F(SearchSoundTest, TheMineSearchSoundStopsWithTheSearchAndPlaysOutWhenTheUnitGoes) {
    const std::vector<Case> cases = {
        {"after two seconds", Ending::ByItself, false},
        {"task 90", Ending::TaskNinety, false},
        {"unit gone", Ending::UnitGoes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMap(1.0f);
        TestUnit* searcher = searcherAt(4, 4);
        kestrelmoor::TaskData search(124, 0, 0);
        searcher->sendTask(&search);
        ASSERT_TRUE(searcher->getDetectMineComponent()->isRunning());
        // Comparing the whole list also shows that the sound was started once and that nothing is
        // left from the case before.
        EXPECT_EQ(playing(), std::vector<std::string>{"sfx_mine_scan"});
        runFor(1.0f);
        EXPECT_EQ(playing(), std::vector<std::string>{"sfx_mine_scan"}) << "still searching";
        if (c.ending == Ending::ByItself) {
            // Together with the second already run this makes 2.1 seconds, just past the
            // two-second search at speed 1.
            runFor(1.1f);
        } else if (c.ending == Ending::TaskNinety) {
            kestrelmoor::TaskData finish(90, 0, 0);
            searcher->sendTask(&finish);
        } else {
            // The unit object stays on the map, and only its component and actions are ended.
            searcher->getDetectMineComponent()->cleanup();
            searcher->stopAllActions();
        }
        // With playsOn true the list must not be empty: for "unit gone" empty() is false and
        // !playsOn is false too.
        EXPECT_EQ(playing().empty(), !c.playsOn);
        stopAll();
    }
}

TEST_F(SearchSoundTest, TheSonarPingSoundStopsWithThePingAndWithTheUnit) {
    const std::vector<Case> cases = {
        {"after the sweep", Ending::ByItself, false},
        {"task 90", Ending::TaskNinety, false},
        {"unit gone", Ending::UnitGoes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMap(1.0f);
        TestUnit* sonar = sonarAt(4, 4);
        kestrelmoor::TaskData ping(122, 0, 0);
        sonar->sendTask(&ping);
        ASSERT_TRUE(sonar->getSonarComponent()->isRunning());
        EXPECT_EQ(playing(), std::vector<std::string>{"sfx_sonar"});
        runFor(1.0f);
        EXPECT_EQ(playing(), std::vector<std::string>{"sfx_sonar"}) << "still sweeping";
        if (c.ending == Ending::ByItself) {
            // This brings the total to 3.5 seconds, well past one sweep at speed 1.
            runFor(2.5f);
            EXPECT_FALSE(sonar->getSonarComponent()->isRunning());
        } else if (c.ending == Ending::TaskNinety) {
            kestrelmoor::TaskData finish(90, 0, 0);
            sonar->sendTask(&finish);
        } else {
            // The same two calls as in the mine search, but here the sound has to be silent
            // straight afterwards.
            sonar->getSonarComponent()->cleanup();
            sonar->stopAllActions();
        }
        EXPECT_EQ(playing().empty(), !c.playsOn);
        stopAll();
    }
}

} // namespace
