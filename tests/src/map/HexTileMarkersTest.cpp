/*
 * Drives one map tile through addMarker, removeMarker and clearMarkers and reads back which
 * sprites exist, are visible, hang on a parent, fade or still run actions. The fixture builds a
 * small map with a human and a computer player, because a computer's turn suppresses nearly every
 * marker. Changes mostly fade rather than switch, so a test calls a marker method, lets time pass
 * with runFor and then checks; the seconds are part of what is tested. A later part compares
 * clearing through the map with clearing tile by tile, using a text snapshot of the whole map.
 */
#include "src/map/HexTile.h"

#include "gannet/base/GNPointExtension.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/map/HexMap.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using kestrelmoor::HexTile;
using Marker = kestrelmoor::HexTile::Marker;

namespace {

class HexTileMarkersTest : public kmtest::MapFixture {
protected:
    // The map is 6 columns by 5 rows, so (5, 4) is its last corner and (2, 2) has neighbours on
    // all sides. The tile pointer comes from the map made here; a test that calls makeMap again
    // has to fetch its tiles from the new map.
    void SetUp() override {
        MapFixture::SetUp();
        loadLevels({{1, uniformRows(6, 5)}});
        me = kmtest::TestPlayer::create(0);
        computer = kmtest::TestPlayer::create(1, true);
        setPlayers({me, computer});
        makeMap();
        tile = map->getTileAt(2, 2);
    }

    // The markers whose sprites are shown now.
    std::set<Marker> shown() const {
        // Opacity is left out on purpose: a sprite that has just begun to fade in from 0 is
        // visible and attached, so it counts. That lets a test check the set right after
        // addMarker, without running time. A sprite fading out still counts until it is hidden.
        std::set<Marker> markers;
        for (int marker = 0; marker < static_cast<int>(Marker::Count); ++marker) {
            gannet::GNSprite* sprite = tile->getMarkerSprite(static_cast<Marker>(marker));
            if (sprite && sprite->isVisible() && sprite->getParent()) {
                markers.insert(static_cast<Marker>(marker));
            }
        }
        return markers;
    }

    // There is no null check, so the marker must already have its sprite, as it does once a
    // matching id was added.
    uint8_t opacityOf(Marker marker) const { return tile->getMarkerSprite(marker)->getOpacity(); }

    // What every tile of the map shows, runs and holds, a line a tile.
    std::vector<std::string> stateOfAllTiles() const {
        // A bare tile gives "0,1:000", the three digits being selection area, highlight and
        // rotation arrows. An existing sprite adds its marker number, visible and attached flags,
        // opacity and running actions, so " 3/11/126/0" is marker 3, visible, attached, at opacity
        // 126 and at rest.
        std::vector<std::string> lines;
        for (int32_t column = 0; column < map->getWidth(); ++column) {
            for (int32_t row = 0; row < map->getHeight(); ++row) {
                const HexTile* at = map->getTileAt(column, row);
                std::string line = std::to_string(column) + "," + std::to_string(row) + ":" +
                                   std::to_string(at->isInSelectionArea()) + std::to_string(at->isHighlighted()) +
                                   std::to_string(at->hasRotationArrows());
                for (int marker = 0; marker < static_cast<int>(Marker::Count); ++marker) {
                    // Sprites that were not made add nothing, so merely creating one changes the
                    // line. The count of running actions betrays a fade started on a resting
                    // sprite before its opacity has moved.
                    if (gannet::GNSprite* sprite = at->getMarkerSprite(static_cast<Marker>(marker))) {
                        line += " " + std::to_string(marker) + "/" + std::to_string(sprite->isVisible()) +
                                std::to_string(sprite->getParent() != nullptr) + "/" +
                                std::to_string(sprite->getOpacity()) + "/" +
                                std::to_string(sprite->numberOfRunningActions());
                    }
                }
                lines.push_back(line);
            }
        }
        return lines;
    }

    kmtest::TestPlayer* me = nullptr;
    kmtest::TestPlayer* computer = nullptr;
    HexTile* tile = nullptr;
};

TEST_F(HexTileMarkersTest, EachPlainMarkerIdShowsItsSpritesAndTheRemovalHidesThem) {
    // The set is compared whole, so a sprite that shows without being listed fails the case just
    // as a missing one does.
    struct Case {
        int32_t id;
        std::set<Marker> shown;
    };
    // Several ids share a sprite, such as 0 and 2 with the path. An empty set means that nothing
    // shows: 35 needs rotation arrows first, 43 needs a custom marker, and -1 and 49 lie outside
    // the ids in use. 21 and 48 are left out because they need frame names in the map's context
    // and are tested further down.
    const Case cases[] = {
        {0, {Marker::Path}},
        {1, {Marker::Area}},
        {2, {Marker::Path}},
        {3, {Marker::GoalGlow, Marker::Goal}},
        {4, {Marker::TargetGlow, Marker::Target}},
        {5, {Marker::UnitSelector}},
        {6, {Marker::Position}},
        {7, {Marker::PositionArea}},
        {8, {Marker::Position}},
        {9, {}},
        {10, {}},
        {11, {Marker::TargetGlow, Marker::Target}},
        {12, {}},
        {13, {Marker::SupplyGlow, Marker::Supply}},
        {14, {}},
        {15, {Marker::TargetGlow, Marker::Target}},
        {16, {}},
        {17, {Marker::SupplyGlow, Marker::Supply}},
        {18, {Marker::BunkerIcon}},
        {19, {}},
        {20, {Marker::SupplyGlow, Marker::Supply}},
        {22, {Marker::SupplyGlow, Marker::Supply}},
        {23, {Marker::Arrow}},
        {29, {Marker::Arrow}},
        {35, {}},
        {36, {Marker::OrangeArea, Marker::Area}},
        {37, {Marker::RedArea, Marker::Area}},
        {38, {Marker::LandingGlow, Marker::LandingIcon}},
        {39, {Marker::CyanArea}},
        {40, {Marker::RadarMark}},
        {41, {Marker::RadarMark}},
        {42, {Marker::ControllerCursor}},
        {43, {}},
        {44, {Marker::RadarArea}},
        {45, {Marker::RedPositionArea}},
        {46, {Marker::SpawnEntrance}},
        {47, {Marker::SpawnGlow}},
        {-1, {}},
        {49, {}},
    };
    for (const Case& c : cases) {
        // Clearing starts fades, and a fading sprite still counts as shown. The loop below
        // therefore stops the actions and hides the sprites by hand; otherwise the path of case 0,
        // which its own removal leaves standing, would still be in the set of case 1.
        tile->clearMarkers(true, true, false);
        for (int marker = 0; marker < static_cast<int>(Marker::Count); ++marker) {
            if (gannet::GNSprite* sprite = tile->getMarkerSprite(static_cast<Marker>(marker))) {
                sprite->stopAllActions();
                sprite->setVisible(false);
            }
        }
        tile->addMarker(c.id);
        EXPECT_EQ(shown(), c.shown) << "marker " << c.id;
        tile->removeMarker(c.id);
        // A fade takes about 0.3 s, so 0.35 s is enough for the removed sprites to be hidden.
        runFor(0.35f);
        std::set<Marker> left = shown();
        // 0, 17 and 29 to 35 have no removal.
        if (c.id == 0 || c.id == 17 || c.id == 29) {
            EXPECT_EQ(left, c.shown) << "marker " << c.id;
        } else {
            // 35 has no removal either, but it showed nothing here, so the empty set is right for
            // it too.
            EXPECT_TRUE(left.empty()) << "marker " << c.id << " leaves " << left.size();
        }
    }
}

// Target opacities are factors of 255 kept in eight bits. The path's 1.5 x 255 = 382.5 is cut to
// 382, and 382 - 256 = 126. The position marker fades to 0.3 x 255 = 76 and then swings between 38
// and 127, about a second each way.
TEST_F(HexTileMarkersTest, FadesEndAtTheTargetOpacityAndPulse) {
    tile->addMarker(0);
    // The fade starts from 0, so nothing has changed until time runs.
    EXPECT_EQ(opacityOf(Marker::Path), 0);
    runFor(0.35f);
    EXPECT_EQ(opacityOf(Marker::Path), 126) << "1.5 x 255 wraps to 126";
    tile->addMarker(1);
    runFor(0.35f);
    EXPECT_EQ(opacityOf(Marker::Area), 255);
    tile->addMarker(6);
    // The fade ends at 0.3 s, which leaves the checks about 0.01 s into the next leg of the pulse.
    // The tolerance of 4 absorbs that and the size of the time steps.
    runFor(0.31f);
    EXPECT_NEAR(opacityOf(Marker::Position), 76, 4);
    runFor(1.0f);
    EXPECT_NEAR(opacityOf(Marker::Position), 38, 4) << "the pulse down";
    runFor(1.0f);
    EXPECT_NEAR(opacityOf(Marker::Position), 127, 4) << "the pulse up";
    tile->addMarker(42);
    EXPECT_EQ(opacityOf(Marker::ControllerCursor), 255) << "at once";
    tile->addMarker(38);
    runFor(1.0f);
    EXPECT_NEAR(tile->getMarkerSprite(Marker::LandingIcon)->getScale(), 0.85f, 0.01f)
        << "the landing icon breathes";
}

TEST_F(HexTileMarkersTest, ShowingOrHidingAgainFadesOnFromWhereTheSpriteIs) {
    // Marker 44's sprite fades to 255 and leaves its parent 0.8 s after a hide; 1's stays on it.
    struct Step {
        // A negative id in add or remove means no such call in this step, so {-1, -1, ...} just
        // lets time pass. No step uses both.
        int32_t add;
        int32_t remove;
        float seconds;
        // The opacity is checked after the seconds have run, and a range is needed in mid-fade
        // because the exact value depends on the time steps.
        int minOpacity;
        int maxOpacity;
        bool visible;
        bool attached;
    };
    struct Case {
        const char* name;
        Marker marker;
        std::vector<Step> steps;
    };
    // The ranges tell a restart from its alternatives. After 0.15 s of a 0.3 s fade the opacity is
    // near 127; a second show goes on from there and reaches about 212 after another 0.2 s.
    // Starting from 0 would give 170, below the 180 allowed, and an undisturbed first fade would
    // be at 255, above the 250. The final 1 s steps without a call prove that a show cancels the
    // leaving which an earlier hide had scheduled.
    const Case cases[] = {
        {"a second show restarts the fade from the opacity reached",
         Marker::RadarArea,
         {{44, -1, 0.15f, 90, 140, true, true},
          {44, -1, 0.2f, 180, 250, true, true},
          {-1, -1, 0.15f, 255, 255, true, true}}},
        {"a show during the fade out keeps the sprite",
         Marker::RadarArea,
         {{44, -1, 0.35f, 255, 255, true, true},
          {-1, 44, 0.15f, 90, 160, true, true},
          {44, -1, 0.35f, 255, 255, true, true},
          {-1, -1, 1.0f, 255, 255, true, true}}},
        {"a show between the hiding and the leaving keeps the sprite",
         Marker::RadarArea,
         {{44, -1, 0.35f, 255, 255, true, true},
          {-1, 44, 0.5f, 0, 0, false, true},
          {44, -1, 0.35f, 255, 255, true, true},
          {-1, -1, 1.0f, 255, 255, true, true}}},
        {"a hide during the fade in fades out from there and leaves",
         Marker::RadarArea,
         {{44, -1, 0.15f, 90, 140, true, true},
          {-1, 44, 0.15f, 30, 80, true, true},
          {-1, -1, 0.2f, 0, 0, false, true},
          {-1, -1, 0.5f, 0, 0, false, false}}},
        {"a staying sprite shown, hidden and shown again",
         Marker::Area,
         {{1, -1, 0.35f, 255, 255, true, true},
          {-1, 1, 1.0f, 0, 0, false, true},
          {1, -1, 0.35f, 255, 255, true, true}}},
    };
    for (const Case& c : cases) {
        // One second outlasts both the fade and the 0.8 s until a hidden sprite leaves, so a case
        // can't inherit a pending hide from the one before it.
        tile->clearMarkers(true, true, false);
        tile->removeMarker(44);
        runFor(1.0f);
        // The pointer is taken once and read through all steps, even after the sprite has left its
        // parent, so the tile must keep the same sprite alive rather than make a new one on the
        // next show.
        gannet::GNSprite* sprite = tile->getMarkerSprite(c.marker);
        ASSERT_NE(sprite, nullptr) << c.name;
        ASSERT_EQ(sprite->getOpacity(), 0) << c.name;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (step.add >= 0) {
                tile->addMarker(step.add);
            }
            if (step.remove >= 0) {
                tile->removeMarker(step.remove);
            }
            runFor(step.seconds);
            EXPECT_GE(sprite->getOpacity(), step.minOpacity) << c.name << ", step " << i;
            EXPECT_LE(sprite->getOpacity(), step.maxOpacity) << c.name << ", step " << i;
            EXPECT_EQ(sprite->isVisible(), step.visible) << c.name << ", step " << i;
            EXPECT_EQ(sprite->getParent() != nullptr, step.attached) << c.name << ", step " << i;
        }
    }
}

TEST_F(HexTileMarkersTest, AFreshPreviewFadesInWhileTheOldOneStillLeaves) {
    map->getContext()->setString("unload.sprite", "TankWreck");
    tile->addMarker(21);
    runFor(0.35f);
    gannet::GNSprite* old = tile->getMarkerSprite(Marker::UnloadPreview);
    ASSERT_NE(old, nullptr);
    tile->addMarker(21);
    gannet::GNSprite* fresh = tile->getMarkerSprite(Marker::UnloadPreview);
    ASSERT_NE(fresh, old);
    // The tile has already moved on to the new preview, and the old sprite also loses its parent
    // during the run below. Without this reference it could be gone before the last two checks
    // read it.
    gannet::GNRetained<gannet::GNSprite> keptOld(old);
    // Half of a 0.3 s fade is about 127. Two fades working on the sprite at once would overshoot
    // the limit of 140.
    runFor(0.15f);
    EXPECT_GT(fresh->getOpacity(), 90);
    EXPECT_LT(fresh->getOpacity(), 140) << "fades at the pace of one fade";
    // Together with the 0.15 s before, this passes the 0.8 s after which the hidden old sprite is
    // taken off, and it shows that the old sprite's leaving does not pull the fresh one along.
    runFor(1.0f);
    EXPECT_EQ(fresh->getOpacity(), 255);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_FALSE(keptOld->isVisible());
    EXPECT_EQ(keptOld->getParent(), nullptr) << "the old preview left its parent";
}

TEST_F(HexTileMarkersTest, NothingButTheOccupiedSpriteShowsInAComputerTurn) {
    setActivePlayer(computer);
    // These ids would show sprites in the human player's turn, so the empty result comes from the
    // computer being active and not from the ids.
    for (const int32_t id : {0, 1, 3, 5, 6, 23, 36, 38, 42, 44, 47}) {
        tile->addMarker(id);
    }
    tile->showOccupiedSprite();
    EXPECT_EQ(shown(), std::set<Marker>{Marker::Occupied});
}

TEST_F(HexTileMarkersTest, RemovingTheGoalBringsTheSelectionAreaBack) {
    // The number is set before the goal marker is added and has to come back as the text of the
    // map's cost label.
    tile->setCostNumber(7);
    tile->addMarker(1);
    // The goal takes the place of the area on the same tile. The area is only hidden, not
    // forgotten: the tile still belongs to the selection area, which is why removing 3 fades it in
    // again.
    tile->addMarker(3);
    runFor(0.35f);
    EXPECT_FALSE(tile->getMarkerSprite(Marker::Area)->isVisible());
    gannet::GNSprite* triangle = map->getCostTriangle(me->getId());
    ASSERT_NE(triangle, nullptr);
    EXPECT_TRUE(triangle->isVisible());
    EXPECT_STREQ(map->getCostLabel()->getString(), "7");
    tile->removeMarker(3);
    runFor(0.35f);
    EXPECT_EQ(shown(), std::set<Marker>{Marker::Area});
    EXPECT_FALSE(triangle->isVisible());
}

TEST_F(HexTileMarkersTest, RotationArrowsFollowTheDirectionAndThePressedArrowNeedsThem) {
    // This has to come before any arrow id, because the loop below leaves the rotation arrows on.
    tile->addMarker(35);
    EXPECT_EQ(tile->getMarkerSprite(Marker::PressedArrow), nullptr) << "35 without arrows does nothing";
    gannet::GNSpriteFrameCache* frames = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    struct Case {
        int32_t id;
        const char* frame;
    };
    // The frame number runs one ahead of the arrow's place in its group and wraps after 6: 23 is
    // the first and gives 2, 27 gives 6, and 28 comes round to 1. 34 ends its group in the same
    // way.
    for (const Case& c : {Case{23, "RotationArrow2"}, Case{27, "RotationArrow6"}, Case{28, "RotationArrow1"},
                          Case{34, "RotationArrow1"}}) {
        tile->addMarker(c.id);
        EXPECT_TRUE(tile->hasRotationArrows()) << c.id;
        EXPECT_TRUE(
            tile->getMarkerSprite(Marker::Arrow)->isFrameDisplayed(frames->spriteFrameByName(c.frame)))
            << c.id;
    }
    // The loop ended on frame 1, so 23 is added again to give the pressed arrow a known direction.
    // 35 carries none itself and takes over the 2 of the arrow already there.
    tile->addMarker(23);
    tile->addMarker(35);
    EXPECT_TRUE(tile->getMarkerSprite(Marker::PressedArrow)
                    ->isFrameDisplayed(frames->spriteFrameByName("RotationArrow2Press")));
    // The pressed arrow replaces the plain one, which needs the length of a fade to vanish from
    // the set.
    runFor(0.35f);
    EXPECT_EQ(shown(), std::set<Marker>{Marker::PressedArrow});
    // The removal id need not match the direction: 24 takes away the arrows that 23 put there, and
    // the pressed arrow with them.
    tile->removeMarker(24);
    EXPECT_FALSE(tile->hasRotationArrows());
    runFor(0.35f);
    EXPECT_TRUE(shown().empty());
}

TEST_F(HexTileMarkersTest, MarkersDependingOnTheBattleAskIt) {
    // 7 turns the arrows on while the selected unit is in rotation mode.
    kmtest::TestUnit* selected = kmtest::TestUnit::create(kTank, me, kGroundLayer);
    // The tile looks up the selected unit in the shared game context. The same id is added before
    // and after the unit's mode changes to 4, so the mode alone makes the difference.
    kestrelmoor::getGameContext()->setObject("active.selection", selected);
    tile->addMarker(7);
    EXPECT_FALSE(tile->hasRotationArrows());
    selected->getContext()->setInt("unit.interactionmode", 4);
    tile->addMarker(7);
    EXPECT_TRUE(tile->hasRotationArrows());
    tile->removeMarker(7);
    EXPECT_FALSE(tile->hasRotationArrows());

    // 8 marks a detected mine as a target.
    kmtest::TestUnit* mine = kmtest::TestUnit::create(kBunker, computer, 5);
    kmtest::TestMine::addTo(mine, true);
    tile->addMarker(1);
    tile->addUnit(mine);
    tile->addMarker(8);
    EXPECT_TRUE(tile->getMarkerSprite(Marker::Target)->isVisible());
    EXPECT_FALSE(tile->getMarkerSprite(Marker::Position)->isVisible());

    // 38 on a depot's tile shows the area instead of the landing icon.
    kmtest::TestUnit* depot = placeUnit(kBunker, me, 2, 2);
    kmtest::TestSupply::addTo(depot, {});
    // The area is still visible from marker 1 above. Hiding it by hand makes sure that the check
    // below sees the work of 38 and not a leftover.
    tile->removeMarker(38);
    tile->getMarkerSprite(Marker::Area)->setVisible(false);
    tile->addMarker(38);
    EXPECT_TRUE(tile->getMarkerSprite(Marker::Area)->isVisible());
    EXPECT_FALSE(tile->getMarkerSprite(Marker::LandingIcon)->isVisible());
    EXPECT_TRUE(tile->isInSelectionArea());

    // 21 and 48 show fresh previews of the frames the map's context names.
    map->getContext()->setString("unload.sprite", "TankWreck");
    map->getContext()->setString("transform.sprite", "UnitSelector");
    tile->addMarker(21);
    gannet::GNSprite* unload = tile->getMarkerSprite(Marker::UnloadPreview);
    ASSERT_NE(unload, nullptr);
    EXPECT_EQ(unload->getRotation(), -10);
    // Tag 1 marks sprites that are taken off their parent some time after hiding, as the
    // selector's test below shows.
    EXPECT_EQ(unload->getTag(), 1);
    tile->addMarker(21);
    EXPECT_NE(tile->getMarkerSprite(Marker::UnloadPreview), unload) << "made fresh";
    tile->addMarker(48);
    ASSERT_NE(tile->getMarkerSprite(Marker::TransformPreview), nullptr);
    // No time is run before the checks, so the tile must let go of its previews in the removal
    // itself and not at the end of a fade.
    tile->removeMarker(21);
    tile->removeMarker(48);
    EXPECT_EQ(tile->getMarkerSprite(Marker::UnloadPreview), nullptr);
    EXPECT_EQ(tile->getMarkerSprite(Marker::TransformPreview), nullptr);

    // 43 shows nothing until a custom marker is set.
    tile->addMarker(43);
    EXPECT_EQ(tile->getMarkerSprite(Marker::CustomMarker), nullptr);
    tile->setCustomMarker("SpawnEntrance");
    tile->addMarker(43);
    runFor(0.35f);
    // 0.8 x 255 = 204.
    EXPECT_EQ(opacityOf(Marker::CustomMarker), 204);
}

TEST_F(HexTileMarkersTest, SpritesGoOnTheOverlayOrTheMapAndDetachedOnesLeaveAfterHiding) {
    tile->addMarker(5);
    gannet::GNSprite* selector = tile->getMarkerSprite(Marker::UnitSelector);
    EXPECT_EQ(selector->getParent(), map->getTileOverlayNode());
    EXPECT_EQ(selector->getZOrder(), 1);
    // With true the sprite goes on the map itself, where its z order follows the tile's place,
    // instead of on the shared overlay. The existing sprite is moved, not replaced, so the pointer
    // taken above stays good.
    tile->addMarker(5, true);
    EXPECT_EQ(selector->getParent(), map.get()) << "moved onto the map";
    EXPECT_EQ(selector->getZOrder(), map->getZOrderAtMapPosition(2, 2, 9));
    tile->addMarker(40);
    EXPECT_EQ(tile->getMarkerSprite(Marker::RadarMark)->getZOrder(), map->getZOrderAtMapPosition(2, 2, 15));
    tile->addMarker(0);
    gannet::GNSprite* path = tile->getMarkerSprite(Marker::Path);
    EXPECT_EQ(path->getParent(), map->getTileOverlayNode());
    EXPECT_TRUE(gannet::gnpFuzzyEqual(path->getPosition(), tile->getPosition(), 0));

    tile->removeMarker(5);
    // 2 takes away the path that 0 has put up, since 0 has no removal of its own.
    tile->removeMarker(2);
    // The two waits bracket the delay: at 0.5 s the selector is hidden but still attached, and at
    // 0.9 s the 0.8 s are over. The path has the same time and must stay attached.
    runFor(0.5f);
    EXPECT_NE(selector->getParent(), nullptr) << "still fading";
    runFor(0.4f);
    EXPECT_EQ(selector->getParent(), nullptr) << "tag 1 leaves 0.8 s after it was hidden";
    EXPECT_NE(path->getParent(), nullptr) << "tag 0 stays";
    EXPECT_FALSE(path->isVisible());

    tile->addMarker(41);
    tile->removeMarker(41);
    EXPECT_EQ(tile->getMarkerSprite(Marker::RadarMark)->getParent(), nullptr) << "at once";
}

TEST_F(HexTileMarkersTest, ClearingKeepsWhatItsFlagsSpare) {
    tile->addMarker(9);
    tile->addMarker(1);
    tile->addMarker(0);
    tile->addMarker(3);
    tile->addMarker(23);
    // The first argument decides over highlight and selection area, the second over goal and
    // arrows. Both are false here, so those stay while the path goes. The area is missing from the
    // set only because the goal covers it, as the next call proves by bringing it back.
    tile->clearMarkers(false, false, true);
    runFor(0.35f);
    EXPECT_EQ(shown(), (std::set<Marker>{Marker::Arrow, Marker::GoalGlow, Marker::Goal}));
    EXPECT_TRUE(tile->isHighlighted());
    tile->clearMarkers(false, true, false);
    runFor(0.35f);
    EXPECT_EQ(shown(), std::set<Marker>{Marker::Area}) << "the goal gone, the area is shown again";
    EXPECT_FALSE(tile->hasRotationArrows());
    tile->clearMarkers(true, false, false);
    runFor(0.35f);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(tile->isInSelectionArea());
    EXPECT_FALSE(tile->isHighlighted());

    // The two marked tiles are the first and last corners of the map, so a clearing that stops
    // short of either end is noticed.
    map->getTileAt(0, 0)->addMarker(0);
    map->getTileAt(5, 4)->addMarker(0);
    map->removeMarkerFromAllTiles(2);
    map->clearAllTileMarkers(false, false, false);
    runFor(0.35f);
    EXPECT_FALSE(map->getTileAt(0, 0)->getMarkerSprite(Marker::Path)->isVisible());
    EXPECT_FALSE(map->getTileAt(5, 4)->getMarkerSprite(Marker::Path)->isVisible());
}

// The map clears only the tiles it lists as marked: afterwards, the same removal on every tile of the map
// finds nothing left to change, whether the markers are fading in, shown, fading out, long gone, or only
// flags set during a computer's turn.
TEST_F(HexTileMarkersTest, ClearingTheMapLeavesNothingForAWalkOverEveryTile) {
    using Clear = std::function<void(HexTile*)>;
    // The two functions of a case must make the same removal, once through the map and once on a
    // single tile. If they differ, the walk finds changes that have nothing to do with the map's
    // list.
    const struct Case {
        const char* name;
        // The lambdas capture the fixture and not the map, because every case makes a new map and
        // they must reach the current one.
        std::function<void()> onMap;
        Clear onTile;
    } cases[] = {
        {"remove 1", [this] { map->removeMarkerFromAllTiles(1); }, [](HexTile* at) { at->removeMarker(1); }},
        {"remove 3", [this] { map->removeMarkerFromAllTiles(3); }, [](HexTile* at) { at->removeMarker(3); }},
        {"remove 36", [this] { map->removeMarkerFromAllTiles(36); }, [](HexTile* at) { at->removeMarker(36); }},
        {"remove 38", [this] { map->removeMarkerFromAllTiles(38); }, [](HexTile* at) { at->removeMarker(38); }},
        {"remove 9", [this] { map->removeMarkerFromAllTiles(9); }, [](HexTile* at) { at->removeMarker(9); }},
        {"remove 23", [this] { map->removeMarkerFromAllTiles(23); }, [](HexTile* at) { at->removeMarker(23); }},
        {"remove 21", [this] { map->removeMarkerFromAllTiles(21); }, [](HexTile* at) { at->removeMarker(21); }},
        {"clear all", [this] { map->clearAllTileMarkers(true, true, false); },
         [](HexTile* at) { at->clearMarkers(true, true, false); }},
        {"clear paths", [this] { map->clearAllTileMarkers(false, false, true); },
         [](HexTile* at) { at->clearMarkers(false, false, true); }},
    };
    for (const bool computerTurn : {false, true}) {
        for (const Case& c : cases) {
            // Each case gets a map of its own, so that no mark, fade or list entry carries over.
            // The old scene and map are shut down before makeMap replaces them.
            scene->onExit();
            map->cleanup();
            makeMap();
            setActivePlayer(me);
            // Shown, then removed and long settled.
            map->getTileAt(5, 4)->addMarker(5);
            // The human player is active up to here so that the marker really gets shown; in a
            // computer turn there would be nothing to settle. One second is past the 0.8 s until
            // the sprite leaves.
            map->getTileAt(5, 4)->removeMarker(5);
            runFor(1.0f);
            setActivePlayer(computerTurn ? computer : me);
            // Each entry is a place and the ids added there in order, which matters at (1, 1),
            // where the goal covers the area. (5, 4) is left out, so it stays the tile that
            // settled long ago.
            const std::vector<std::pair<std::pair<int32_t, int32_t>, std::vector<int32_t>>> marks = {
                {{0, 0}, {1}},     {{1, 1}, {1, 3}},  {{2, 3}, {36, 0}}, {{4, 4}, {38}},
                {{5, 1}, {9, 44}}, {{3, 0}, {23, 7}}, {{1, 4}, {21}},    {{0, 3}, {37, 4, 5}},
            };
            for (const auto& [place, ids] : marks) {
                for (const int32_t id : ids) {
                    map->getTileAt(place.first, place.second)->addMarker(id);
                }
            }
            // Two steps of 0.1 s end before the 0.3 s of a fade, so the clearing below meets
            // sprites still on their way.
            runFor(0.1f);
            // One fades out while the others still fade in.
            map->getTileAt(0, 0)->removeMarker(1);
            runFor(0.1f);
            c.onMap();
            // No time passes between the two snapshots, so a difference can come only from the
            // walk. A marked tile that the map had left off its list would change its flags,
            // opacity or actions when its own removal is called.
            const std::vector<std::string> cleared = stateOfAllTiles();
            for (int32_t column = 0; column < map->getWidth(); ++column) {
                for (int32_t row = 0; row < map->getHeight(); ++row) {
                    c.onTile(map->getTileAt(column, row));
                }
            }
            EXPECT_EQ(stateOfAllTiles(), cleared) << c.name << (computerTurn ? " in a computer turn" : "");
        }
    }
    // A settled tile is listed again by its next marker.
    map->removeMarkerFromAllTiles(1);
    runFor(1.0f);
    map->clearAllTileMarkers(true, true, false);
    // The last round above ended in a computer's turn, so no sprite shows here and the check has
    // to read the selection flag instead.
    map->getTileAt(2, 2)->addMarker(1);
    map->removeMarkerFromAllTiles(1);
    EXPECT_FALSE(map->getTileAt(2, 2)->isInSelectionArea());
}

TEST_F(HexTileMarkersTest, TheMarkerAnimationIsMadeOnceAndLoopsUntilHidden) {
    const uint32_t children = map->getChildrenCount();
    tile->showMarkerAnimation(1.5f);
    gannet::GNSprite* sprite = tile->getMarkerAnimationSprite();
    ASSERT_NE(sprite, nullptr);
    // The second call is ignored as a whole: the sprite stays the same, no second child appears on
    // the map, and the scale keeps the first call's 1.5.
    tile->showMarkerAnimation(1.0f);
    EXPECT_EQ(tile->getMarkerAnimationSprite(), sprite);
    EXPECT_EQ(map->getChildrenCount(), children + 1);
    EXPECT_EQ(sprite->getScaleX(), 1.5f);
    EXPECT_EQ(sprite->getZOrder(), map->getZOrderAtMapPosition(2, 2, 4));
    gannet::GNSpriteFrameCache* frames = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->spriteFrameByName("Marker01")));
    // At this time the loop may stand on either of two frames, depending on the time steps, so
    // both are accepted.
    runFor(0.35f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames->spriteFrameByName("MarkerAnimation61")) ||
                sprite->isFrameDisplayed(frames->spriteFrameByName("MarkerAnimation63")))
        << "the loop starts on its bright frames";
    tile->hideMarkerAnimation();
    // The animation sprite is not kept for reuse as markers are: after the fade it is gone from
    // both the tile and the map's children.
    runFor(0.3f);
    EXPECT_EQ(tile->getMarkerAnimationSprite(), nullptr);
    EXPECT_EQ(map->getChildrenCount(), children);
}

TEST_F(HexTileMarkersTest, TheColouredAreaFadesAndTintsOrChangesAtOnce) {
    // The arguments are colour, whether to change at once, opacity factor and fade seconds. With
    // true no time has to run: 0.5 x 255 = 127.5 is cut to 127.
    tile->showColouredArea(gannet::gnColor3B{0, 0, 255}, true, 0.5f, 0);
    gannet::GNSprite* area = tile->getMarkerSprite(Marker::ColoredArea);
    EXPECT_EQ(area->getOpacity(), 127);
    EXPECT_EQ(area->getColor().b, 255);
    EXPECT_EQ(area->getParent(), map->getTileOverlayNode());
    // With false the colour and the opacity move over the given 0.5 s, and the run of 0.55 s lets
    // both arrive.
    tile->showColouredArea(gannet::gnColor3B{0, 255, 0}, false, 1.0f, 0.5f);
    runFor(0.55f);
    EXPECT_EQ(area->getOpacity(), 255);
    EXPECT_EQ(area->getColor().g, 255);
    // Factors past 1 wrap as the targets do; nonsense stays defined.
    tile->showColouredArea(gannet::gnColor3B{0, 255, 0}, true, 1.5f, 0);
    EXPECT_EQ(area->getOpacity(), 126);
    // 1e30 x 255 fits no integer, and converting such a float directly is undefined in C++. No
    // opacity is expected here, just that the call can be made and the area hidden afterwards.
    tile->showColouredArea(gannet::gnColor3B{0, 255, 0}, true, 1e30f, 0);
    tile->hideColouredArea();
    runFor(0.35f);
    // Unlike the selector, which stays attached for 0.8 s, the coloured area is off its parent as
    // soon as its fade is over.
    EXPECT_EQ(area->getParent(), nullptr);
    EXPECT_FALSE(area->isVisible());
}

} // namespace
