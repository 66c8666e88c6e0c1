/*
 * The list of script triggers is tested through its whole life: filling it by hand, by tile area
 * or from a level, removing records inside and outside a matching pass, and saving and loading it.
 * All tests work on the shared TriggerManager, which the fixture purges after each one. A pass is
 * bracketed by beginMatching and endMatching; in between, a removal marks the record and leaves it
 * in the list, so that a callback can change the triggers while they are being walked. The save
 * tests compare whole byte sequences, which pins the field order.
 */
#include "src/script/TriggerManager.h"

#include "gannet/base/GNPoolManager.h"
#include "src/level/LevelData.h"
#include "support/LevelDescription.h"
#include "support/SaveSectionBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace kestrelmoor;

namespace {

// Parameters 1 to 5 stay at -1. Callers hand the new record straight to push and keep no pointer
// to it.
TriggerData* trigger(int type, const std::string& callback, const std::string& name = "", int param0 = -1,
                     bool stops = false) {
    return new TriggerData(type, param0, -1, -1, -1, -1, -1, callback, name, stops);
}

class TriggerManagerTest : public testing::Test {
protected:
    TriggerManagerTest() { gannet::GNPoolManager::sharedPoolManager()->push(); }
    ~TriggerManagerTest() override {
        // Some tests push without clearing first and expect an exact list, so records must not
        // carry over from the test before. The purge comes before the pop, while the pool pushed
        // in the constructor is still in place.
        TriggerManager::purge();
        gannet::GNPoolManager::sharedPoolManager()->pop();
    }

    TriggerManager* triggers() const { return TriggerManager::sharedInstance(); }

    // Marked records are listed too, so during a pass the result can be longer than the set that
    // still fires.
    std::vector<std::string> callbacks() const {
        std::vector<std::string> names;
        for (const TriggerData* record : triggers()->getTriggers()) {
            names.push_back(record->callbackName);
        }
        return names;
    }

    // A pass as the matching runs it: each record not removed "fires" the action of its callback name.
    void pass(const std::function<void(const std::string& callback)>& fire, std::vector<std::string>* fired) {
        triggers()->beginMatching();
        for (TriggerData* record : triggers()->getTriggers()) {
            // The mark is read when the walk reaches the record, not at the start of the pass, so
            // a removal by an earlier callback takes effect on later ones.
            if (!record->removed) {
                // The name is noted before the action runs; a record that removes itself therefore
                // still counts as fired.
                fired->push_back(record->callbackName);
                fire(record->callbackName);
            }
        }
        triggers()->endMatching();
    }

    kmtest::SaveSectionBytes files;
};

TEST_F(TriggerManagerTest, RemovalsDuringAPassWaitForItsEndAndStopTheLaterRecords) {
    const struct {
        const char* name;
        // Callback "b" does this while the pass runs over a, b, c, d (named x, y, x, z).
        std::function<void(TriggerManager*)> during;
        // Example for removing "x": a has already fired when b runs, c is skipped and d fires,
        // giving a, b, d. Both x records are gone afterwards, which leaves b and d.
        std::vector<std::string> fired;
        std::vector<std::string> left;
    } cases[] = {
        {"its own name", [](TriggerManager* t) { t->removeTrigger("y"); }, {"a", "b", "c", "d"}, {"a", "c", "d"}},
        {"a later name, twice held", [](TriggerManager* t) { t->removeTrigger("x"); }, {"a", "b", "d"}, {"b", "d"}},
        {"everything", [](TriggerManager* t) { t->removeAllTriggers(); }, {"a", "b"}, {}},
        {"a name removed and added again",
         [](TriggerManager* t) {
             // Once "z" is removed in a pass, a record added under that name in the same pass does
             // not survive it: e is lost along with d. The record f has another name and stays,
             // but does not fire until a later pass.
             t->removeTrigger("z");
             t->push(trigger(0, "e", "z"));
             t->push(trigger(0, "f", "w"));
         },
         {"a", "b", "c"},
         {"a", "b", "c", "f"}},
        {"an unknown and an empty name", [](TriggerManager* t) { t->removeTrigger("nope"); t->removeTrigger(""); },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"a nested pass",
         [this](TriggerManager* t) {
             // The inner pass skips the marked d, yet its endMatching must not drop it, since the
             // outer walk is still going over the list. The record goes when the outermost pass
             // ends.
             t->removeTrigger("z");
             std::vector<std::string> inner;
             pass([](const std::string&) {}, &inner);
             EXPECT_EQ(inner, (std::vector<std::string>{"a", "b", "c"}));
             EXPECT_EQ(t->getTriggers().size(), 4u) << "the outer pass still holds them";
         },
         {"a", "b", "c"},
         {"a", "b", "c"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        triggers()->removeAllTriggers();
        triggers()->push(trigger(0, "a", "x"));
        triggers()->push(trigger(0, "b", "y"));
        triggers()->push(trigger(0, "c", "x"));
        triggers()->push(trigger(0, "d", "z"));
        std::vector<std::string> fired;
        bool once = false;
        pass(
            [&](const std::string& callback) {
                if (callback == "b" && !once) {
                    once = true;
                    test.during(triggers());
                }
            },
            &fired);
        EXPECT_EQ(fired, test.fired);
        EXPECT_EQ(callbacks(), test.left);
    }
}

TEST_F(TriggerManagerTest, OutsideAPassRemovalsAreAtOnceAndANullRecordIsIgnored) {
    triggers()->push(trigger(1, "a", "x"));
    triggers()->push(nullptr);
    triggers()->push(trigger(1, "b", "x"));
    triggers()->push(trigger(1, "c", "y"));
    triggers()->removeTrigger("x");
    EXPECT_EQ(callbacks(), std::vector<std::string>{"c"});
    triggers()->removeAllTriggers();
    EXPECT_TRUE(triggers()->getTriggers().empty());
}

TEST_F(TriggerManagerTest, AMovedToTileAreaHoldsOneRecordPerTileOfItsRadius) {
    // A radius of 0 or less adds nothing, not even the centre tile. Above that the count is 1 +
    // 3r(r + 1), the tiles of a hexagonal area: 7 for radius 1, 19 for radius 2.
    const struct {
        int32_t radius;
        size_t records;
    } cases[] = {{0, 0}, {-2, 0}, {1, 7}, {2, 19}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.radius);
        triggers()->removeAllTriggers();
        triggers()->addMovedToTileTrigger(4, 3, 2, 9, test.radius, true, "area", "zone");
        const std::vector<TriggerData*> records = triggers()->getTriggers();
        ASSERT_EQ(records.size(), test.records);
        std::set<std::pair<int, int>> tiles;
        for (const TriggerData* record : records) {
            // The first two parameters hold the tile. A tile added twice would collapse in the set
            // and make its size fall below the record count.
            tiles.emplace(record->params[0], record->params[1]);
            EXPECT_EQ(record->type, kMovedToTileTrigger);
            EXPECT_EQ(record->params[2], 2);
            EXPECT_EQ(record->params[3], 9);
            EXPECT_EQ(record->params[4], -1);
            EXPECT_EQ(record->params[5], -1);
            EXPECT_EQ(record->callbackName, "area");
            EXPECT_EQ(record->triggerName, "zone");
            EXPECT_TRUE(record->stopsUnit);
        }
        EXPECT_EQ(tiles.size(), test.records) << "each tile once";
        // The centre comes first in the list. The guard keeps the empty cases from indexing record
        // 0.
        if (!records.empty()) {
            EXPECT_EQ(std::make_pair(records[0]->params[0], records[0]->params[1]), std::make_pair(4, 3));
        }
    }
    // The 19 records of the last case share one name, so a single removal clears the whole area.
    triggers()->removeTrigger("zone");
    EXPECT_TRUE(triggers()->getTriggers().empty());
}

TEST_F(TriggerManagerTest, TheLevelsTriggersAreCopiedInTheirOrder) {
    std::string error;
    ASSERT_TRUE(kmtest::loadLevelDescription(R"({
      "tiles": [{"key": "grass", "baseCost": 1}],
      "factions": [{"id": 1, "name": "US"}],
      "campaigns": [{"id": 1, "levels": [{"id": 7, "scriptName": "s.lua",
        "triggers": [{"type": 6, "callbackName": "begin"}, {"type": 4, "callbackName": "turn", "params": [1, 2, -1, -1, -1, -1]}],
        "players": [{"factionId": "US"}], "layers": [{"name": "Tiles", "rows": ["0 0"]}]}]}]})",
                                              &error))
        << error;
    // This record must vanish: loading a level replaces the list and does not append to it.
    triggers()->push(trigger(0, "old"));
    EXPECT_TRUE(triggers()->initFromLevel(7));
    EXPECT_EQ(triggers()->getLevelId(), 7);
    EXPECT_EQ(callbacks(), (std::vector<std::string>{"begin", "turn"}));
    const TriggerData* turn = triggers()->getTriggers()[1];
    EXPECT_EQ(turn->type, kTurnStartTrigger);
    EXPECT_EQ(turn->params, (std::array<int, 6>{1, 2, -1, -1, -1, -1}));
    EXPECT_FALSE(turn->removed);
    // An unknown level still returns true, so success does not mean that any trigger was found.
    EXPECT_TRUE(triggers()->initFromLevel(8));
    EXPECT_TRUE(triggers()->getTriggers().empty()) << "an unknown level has none";
}

// Two records: a plain one, and one added with a name and the stop flag that was marked removed in a pass.
kmtest::Bytes goldenTriggers() {
    kmtest::BigEndian golden;
    // The record count leads. Each record then follows as type, six parameters, callback name,
    // trigger name and stop flag, with numbers as 32-bit integers.
    golden.i32(2);
    golden.i32(4).i32(1).i32(-1).i32(-1).i32(-1).i32(-1).i32(-1).text("onTurn").text("").i32(0);
    golden.i32(0).i32(3).i32(5).i32(-1).i32(-1).i32(7).i32(-1).text("onEnter").text("gate").i32(1);
    return golden.bytes;
}

TEST_F(TriggerManagerTest, TheSectionHoldsEveryRecordInListOrderWithoutTheRemovedMark) {
    triggers()->push(trigger(4, "onTurn", "", 1));
    triggers()->push(new TriggerData(0, 3, 5, -1, -1, 7, -1, "onEnter", "gate", true));
    // Saving in the middle of a pass writes the marked "gate" record like any other, so it comes
    // back as a live trigger after loading.
    triggers()->beginMatching();
    triggers()->removeTrigger("gate");
    EXPECT_EQ(files.written([this](DataOutputStream* out) { triggers()->save({out, 11}); }), goldenTriggers());
    triggers()->endMatching();

    // One record is left after the pass, and two are expected after loading, not three: load
    // replaces what was there.
    ASSERT_TRUE(triggers()->load({files.streamOf(goldenTriggers()), 11}));
    ASSERT_EQ(triggers()->getTriggers().size(), 2u);
    EXPECT_FALSE(triggers()->getTriggers()[1]->removed);
    EXPECT_TRUE(triggers()->getTriggers()[1]->stopsUnit);
    EXPECT_EQ(files.written([this](DataOutputStream* out) { triggers()->save({out, 11}); }), goldenTriggers());

    kmtest::BigEndian empty;
    triggers()->removeAllTriggers();
    EXPECT_EQ(files.written([this](DataOutputStream* out) { triggers()->save({out, 11}); }), empty.i32(0).bytes);
}

TEST_F(TriggerManagerTest, ASectionThatDoesNotCheckOutFailsWholeAndLeavesNoRecord) {
    // Writes a single record with all parameters at -1. The count must already be in the stream,
    // which the cases do by passing b.i32(1) as the first argument.
    const auto record = [](kmtest::BigEndian& bytes, int type, const std::string& callback, const std::string& name,
                           int stop) {
        bytes.i32(type);
        for (int i = 0; i < 6; ++i) {
            bytes.i32(-1);
        }
        bytes.text(callback).text(name).i32(stop);
    };
    // The rows sit on the limits: type 40 loads but 41 and -1 do not, and a trigger name may have
    // 4096 bytes but not 4097. A callback has to look like a plain identifier, so "f_1" passes
    // while "1f" and "os.exit()" fail. A count of 2 with one record fails as a whole, and the
    // readable record is not kept.
    const struct {
        const char* name;
        std::function<void(kmtest::BigEndian&)> build;
        bool loads;
        bool stops;
    } cases[] = {
        {"a stop flag of 2 is no stop", [&](kmtest::BigEndian& b) { record(b.i32(1), 40, "f_1", "", 2); }, true, false},
        {"a long trigger name", [&](kmtest::BigEndian& b) { record(b.i32(1), 0, "f", std::string(4096, 'n'), 1); }, true, true},
        {"type 41", [&](kmtest::BigEndian& b) { record(b.i32(1), 41, "f", "", 0); }, false, false},
        {"type -1", [&](kmtest::BigEndian& b) { record(b.i32(1), -1, "f", "", 0); }, false, false},
        {"a callback that is code", [&](kmtest::BigEndian& b) { record(b.i32(1), 0, "os.exit()", "", 0); }, false, false},
        {"a callback of 256 letters", [&](kmtest::BigEndian& b) { record(b.i32(1), 0, std::string(256, 'f'), "", 0); }, false, false},
        {"a callback starting with a digit", [&](kmtest::BigEndian& b) { record(b.i32(1), 0, "1f", "", 0); }, false, false},
        {"a trigger name over 4 KiB", [&](kmtest::BigEndian& b) { record(b.i32(1), 0, "f", std::string(4097, 'n'), 0); }, false, false},
        {"a count above the records", [&](kmtest::BigEndian& b) { record(b.i32(2), 0, "f", "", 0); }, false, false},
        {"a negative count", [](kmtest::BigEndian& b) { b.i32(-1); }, false, false},
        {"a huge count", [](kmtest::BigEndian& b) { b.i32(0x7fffffff); }, false, false},
        {"a cut record", [](kmtest::BigEndian& b) { b.i32(1).i32(0).i32(-1); }, false, false},
        {"nothing", [](kmtest::BigEndian&) {}, false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        triggers()->removeAllTriggers();
        // An existing record shows that a failed load clears the old list too, leaving 0 records,
        // and that a good one leaves exactly the loaded record.
        triggers()->push(trigger(1, "before"));
        kmtest::BigEndian bytes;
        test.build(bytes);
        EXPECT_EQ(triggers()->load({files.streamOf(bytes.bytes), 11}), test.loads);
        ASSERT_EQ(triggers()->getTriggers().size(), test.loads ? 1u : 0u);
        if (test.loads) {
            // Of the two flags that load, 1 gives a stop and 2 does not, so the flag is compared
            // with 1 and not merely with zero.
            EXPECT_EQ(triggers()->getTriggers()[0]->stopsUnit, test.stops);
        }
    }
}

} // namespace
