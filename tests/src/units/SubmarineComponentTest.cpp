/*
 * Checks when a submarine shows its outline and in which colours. A submarine is built with a
 * drawable and, if wanted, camouflage; messages are then broadcast and the highlight is read back.
 * Messages 2 and 6 make it work out its look again, and message 45 tells it that a ship has
 * entered a tile. The look depends on the active player, the camouflage state and whether a ship
 * shares the tile, so a changed state is followed by a message before it is checked.
 */
#include "src/units/SubmarineComponent.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/UnitMessage.h"
#include "src/sprite/SingleSpriteComponent.h"
#include "src/units/UnitCamouflage.h"
#include "support/RulesFixture.h"

#include <gtest/gtest.h>

using kestrelmoor::SubmarineComponent;
using kmtest::TestUnit;

namespace {

class SubmarineComponentTest : public kmtest::RulesFixture {
protected:
    // Made must offer initShip, so it is ShipComponent or a class built on it. The reference from
    // new is released once the unit holds the component, and the returned pointer lives as long as
    // the unit keeps it.
    template <typename Made> static Made* addShip(TestUnit* unit) {
        auto* made = new Made();
        EXPECT_TRUE(made->initShip(unit, 0, "ship"));
        unit->addComponent(made);
        made->release();
        return made;
    }
    TestUnit* submarine(kestrelmoor::Player* owner, bool withCamouflage) {
        TestUnit* unit = placeUnit(kTank, owner, 3, 2);
        // The look follows the active player read through the unit's context.
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        // The outline is the drawable's highlight node.
        kestrelmoor::SingleSpriteComponent* drawable = kestrelmoor::SingleSpriteComponent::create(unit, "Grass1", "");
        unit->addComponent(drawable);
        unit->setDrawable(drawable);
        if (withCamouflage) {
            kmtest::attachComponent<kestrelmoor::UnitCamouflage>(unit, "camouflage");
        }
        // Added last, so that the drawable and any camouflage are already on the unit when
        // initShip runs.
        addShip<SubmarineComponent>(unit);
        return unit;
    }
    TestUnit* ship(kestrelmoor::Player* owner, int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(kTank, owner, column, row);
        addShip<kestrelmoor::ShipComponent>(unit);
        return unit;
    }
    // The unit is null for message 2 in these tests, while 6 and 45 name the unit they are about.
    static void broadcast(int32_t id, kestrelmoor::Unit* unit) {
        kestrelmoor::UnitMessage message(id, 0, 0, unit);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
    }
};

TEST_F(SubmarineComponentTest, ASubmarineIsSubmergedAndOutlinedForItsOwnerOnly) {
    makeRulesMap(uniformRows(8, 5, 1));
    TestUnit* sub = submarine(me, true);
    // Checked before any broadcast: adding the component is enough to put the unit on the
    // submerged layer.
    EXPECT_EQ(sub->getLayer(), kSubmergedLayer);
    EXPECT_TRUE(sub->isSubmerged());
    EXPECT_NE(sub->getShipComponent(), nullptr);
    broadcast(2, nullptr);
    EXPECT_TRUE(sub->isHighlightShown()) << "its owner's turn";
    setActivePlayer(enemy);
    // The outline is checked after a new message 2, which lets the submarine see that the active
    // player has changed.
    broadcast(2, nullptr);
    EXPECT_FALSE(sub->isHighlightShown());
}

TEST_F(SubmarineComponentTest, AShipEnteringItsTileOutlinesItUnlessItIsInvisible) {
    struct Case {
        const char* name;
        bool invisible;
        bool outlined;
    };
    const Case cases[] = {{"seen", false, true}, {"invisible", true, false}};
    for (const Case& c : cases) {
        makeRulesMap(uniformRows(8, 5, 1));
        TestUnit* sub = submarine(enemy, true);
        // Set before the first message, so the submarine is already invisible when its look is
        // first worked out.
        sub->setHiddenByCamouflage(c.invisible);
        broadcast(2, nullptr);
        ASSERT_FALSE(sub->isHighlightShown()) << c.name;
        TestUnit* far = ship(me, 7, 4);
        broadcast(45, far);
        EXPECT_FALSE(sub->isHighlightShown()) << c.name << ": too far to matter";
        // The same tile as the submarine at (3, 2). Both fit there because the submarine is on the
        // submerged layer.
        TestUnit* over = ship(me, 3, 2);
        broadcast(45, over);
        EXPECT_EQ(sub->isHighlightShown(), c.outlined) << c.name;
    }
}

TEST_F(SubmarineComponentTest, PaidSilentRunningKeepsItsGreyLook) {
    makeRulesMap(uniformRows(8, 5, 1));
    TestUnit* sub = submarine(me, true);
    sub->getCamouflageComponent()->setSilentRunPaid(true);
    broadcast(6, sub);
    ASSERT_NE(sub->getDrawable()->getSprite(), nullptr);
    EXPECT_EQ(sub->getDrawable()->getSprite()->getColor().r, 175);
    // Reads the colour anew at each use, so the later checks see any change made by the
    // broadcasts.
    const auto tint = [sub] { return sub->getDrawable()->getHighlightNode()->getColor(); };
    EXPECT_TRUE(sub->isHighlightShown());
    EXPECT_EQ(tint().r, 0x3C);
    EXPECT_EQ(tint().b, 0x7D);
    // Both a ship overhead and message 2 can change the outline of other submarines; here neither
    // may replace the paid tint of 0x3C red and 0x7D blue.
    broadcast(45, ship(me, 3, 2));
    broadcast(2, nullptr);
    EXPECT_TRUE(sub->isHighlightShown());
    EXPECT_EQ(tint().r, 0x3C) << "the paid look stays";
}

TEST_F(SubmarineComponentTest, WithoutCamouflageItCountsAsNeitherCamouflagedNorPaid) {
    makeRulesMap(uniformRows(8, 5, 1));
    TestUnit* sub = submarine(enemy, false);
    // With no camouflage component there is no paid state to find, so message 6 must not bring up
    // the paid outline.
    broadcast(6, sub);
    EXPECT_FALSE(sub->isHighlightShown());
    broadcast(45, ship(me, 3, 2));
    EXPECT_TRUE(sub->isHighlightShown()) << "a visible enemy submarine under a ship is outlined";
}

} // namespace
