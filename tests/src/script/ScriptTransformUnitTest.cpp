/*
 * Script-driven unit transformations are exercised against a real script manager: which tile
 * reaches the unit in its transform message, and when the task registered for the transformation
 * ends. The fixture puts a truck on the map, makes its owner the active player and creates the
 * manager; each test then calls transformUnit and reads either the logged message or the task
 * list. In these tests true means the transformation is not finished, false that it is.
 */
#include "src/script/ScriptTransformUnit.h"

#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData4.h"
#include "src/script/ScriptManager.h"
#include "src/util/PauseCounters.h"
#include "support/BuildTransformFixture.h"
#include "support/ComponentTaskLog.h"
#include "support/UnitDoubles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kestrelmoor::ScriptManager;
using kestrelmoor::Unit;

constexpr int32_t kIntoTank = 0;
constexpr int32_t kLorryAside = 1;

// A truck of the build types at (3, 3) and a script manager without script.
class ScriptTransformUnitTest : public kmtest::BuildTransformFixture {
protected:
    void SetUp() override {
        BuildTransformFixture::SetUp();
        truck = spawn(kTruckType, me, 3, 3);
        // A failed assertion here leaves SetUp at once; gtest then skips the test body but still
        // runs TearDown.
        ASSERT_NE(truck, nullptr);
        me->setGold(500);
        kestrelmoor::getGameContext()->setObject("active.player", me);
        ScriptManager::create(nullptr, false);
        ASSERT_NE(ScriptManager::sharedInstance(), nullptr);
    }
    void TearDown() override {
        // The context outlives a single test, so the player set in SetUp is taken out before the
        // base fixture is torn down.
        kestrelmoor::getGameContext()->setObject("active.player", nullptr);
        BuildTransformFixture::TearDown();
    }

    static ScriptManager* script() { return ScriptManager::sharedInstance(); }
    // The name is built from the unit that truck points to at the time of the call, so reassigning
    // truck changes which task is asked about.
    std::string taskName(int32_t index) const {
        return "transformUnit_" + std::to_string(truck->getId()) + "_" + std::to_string(index);
    }

    Unit* truck = nullptr;
};

TEST_F(ScriptTransformUnitTest, ANegativeTileMeansTheUnitsOwnTileForATransformationThatNeedsNone) {
    const struct {
        int32_t index, column, row;
        int32_t sentColumn, sentRow;
    } cases[] = {
        {kIntoTank, -1, 5, 0, 0},
        {kIntoTank, 4, -2, 1, 0},
        {kIntoTank, 4, 4, 4, 4},
        {kLorryAside, -1, -1, -1, -1},
    };
    int32_t column = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.index) + ": " + std::to_string(test.column) + "," +
                     std::to_string(test.row));
        // Each case gets its own truck in row 0, at column 0, 1, 2 and 3. That is why (-1, 5) is
        // sent as (0, 0) and (4, -2) as (1, 0): one negative coordinate replaces both.
        truck = spawn(kTruckType, me, column++, 0);
        const gannet::GNRetained<kmtest::ComponentTaskLog> sent(
            kmtest::ComponentTaskLog::addTo(truck, {kestrelmoor::kTransformTask}));
        EXPECT_TRUE(script()->transformUnit(truck->getId(), test.column, test.row, test.index, {}));
        ASSERT_FALSE(sent->received.empty());
        EXPECT_EQ(sent->received.back().param1, test.sentColumn);
        EXPECT_EQ(sent->received.back().param2, test.sentRow);
        script()->fastForward();
    }
}

TEST_F(ScriptTransformUnitTest, ATransformationEndsOnItsMessageAndAtOnceWhileAComputerIsActive) {
    const int32_t id = truck->getId();
    EXPECT_TRUE(script()->transformUnit(id, -1, -1, kIntoTank, {}));
    EXPECT_TRUE(script()->hasTask(taskName(kIntoTank)));
    runFor(0.05f);
    ASSERT_NE(Unit::getUnitById(id), nullptr);
    EXPECT_EQ(Unit::getUnitById(id)->getTemplateId(), kTankType);
    EXPECT_FALSE(script()->hasTask(taskName(kIntoTank))) << "ended by message 139";

    // An unknown index also returns true, so the return value alone does not prove that a task
    // exists.
    EXPECT_TRUE(script()->transformUnit(id, -1, -1, 7, {}))
        << "no such transformation: no task, not finished";
    EXPECT_FALSE(script()->hasTask("transformUnit_" + std::to_string(id) + "_7"));

    // From here taskName refers to this new truck. The active player is now a computer, so the
    // call reports the end immediately and leaves no task behind.
    truck = spawn(kTruckType, enemy, 5, 5);
    kestrelmoor::getGameContext()->setObject("active.player", kmtest::TestPlayer::create(2, true));
    EXPECT_FALSE(script()->transformUnit(truck->getId(), -1, -1, kIntoTank, {}));
    EXPECT_FALSE(script()->hasTask(taskName(kIntoTank)));
}

} // namespace
