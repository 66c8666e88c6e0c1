// The planes parked on a carrier's deck: which slots show, where they hang after a turn, and what fog
// and leaving planes do to them.
#include "src/sprite/CarrierLoadingSprite.h"

#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/skeleton/SkeletonFixture.h"
#include "src/level/UnitTemplate.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/util/ResourceManager.h"
#include "support/ResourceFolders.h"
#include "support/UnitViewFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kestrelmoor::CarrierLoadingSprite;
using kmtest::TestUnit;

// A bone per direction and slot for directions 1 and 2.
std::string deckJson() {
    // The bones are named "field", direction, slot, both counted from 1, which gives field11 to
    // field24. Code that counts from 0 has to add one to each.
    std::string bones = R"({ "name": "root" })";
    for (const char* direction : {"1", "2"}) {
        for (const char* slot : {"1", "2", "3", "4"}) {
            bones += std::string(R"(, { "name": "field)") + direction + slot + R"(", "parent": "root" })";
        }
    }
    return R"({ "bones": [ )" + bones + " ] }";
}

// The parked plane's skeleton: a single bone that makes one full turn in 0.8 seconds.
constexpr const char* kPlaneJson = R"({
  "bones": [ { "name": "root" } ],
  "animations": {
    "PlaneRotationCCW": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.8, "angle": 360 } ] } } }
  }
})";

class CarrierLoadingSpriteTest : public kmtest::UnitViewFixture {
protected:
    void SetUp() override {
        UnitViewFixture::SetUp();
        // The manager is dropped before the files are added, so that a skeleton cached by an
        // earlier test can't stand in for these.
        kestrelmoor::ResourceManager::purgeSharedInstance();
        folders = std::make_unique<kmtest::ResourceFolders>();
        kmtest::writeSkeletonFixture(*folders, "gfx");
        folders->addResource("gfx/Deck.json", deckJson());
        folders->addResource("gfx/Deck.txt", kmtest::kSkeletonAtlas);
        folders->addResource("gfx/Neutral_PlaneRotation.json", kPlaneJson);
        folders->addResource("gfx/Neutral_PlaneRotation.txt", kmtest::kSkeletonAtlas);
    }

    void TearDown() override {
        // While the director that their nodes' actions and updates live in still exists.
        kept.clear();
        // The resources go before the folders they were read from, and the base fixture is torn
        // down last.
        kestrelmoor::ResourceManager::purgeSharedInstance();
        folders.reset();
        UnitViewFixture::TearDown();
    }

    // A neutral carrier with its deck skeleton and the number of tanks aboard.
    TestUnit* carrierWith(int32_t aboard) {
        TestUnit* carrier = TestUnit::create(kViewDeck, nullptr, kGroundLayer);
        kept.emplace_back(carrier);
        auto* hold = kestrelmoor::TransportComponent::create(
            carrier, kestrelmoor::UnitTemplate::getById(kViewDeck)->transports.front());
        carrier->addComponent(hold);
        carrier->setTransportComponent(hold);
        auto* socket = kestrelmoor::SpineSocketComponent::create(carrier, 3, "spineSocket", "Deck.json");
        EXPECT_NE(socket, nullptr);
        carrier->addComponent(socket);
        carrier->setSpineSocketComponent(socket);
        for (int32_t i = 0; i < aboard; ++i) {
            TestUnit* tank = TestUnit::create(kViewTank, nullptr, kGroundLayer);
            kept.emplace_back(tank);
            hold->addUnit(tank);
        }
        carrier->onEnter();
        return carrier;
    }

    // The opacities in slot order, so one comparison shows which slots are visible.
    static std::vector<int> opacities(const CarrierLoadingSprite* sprite) {
        std::vector<int> values;
        for (const auto& plane : sprite->getPlanes()) {
            values.push_back(plane->getOpacity());
        }
        return values;
    }

    std::unique_ptr<kmtest::ResourceFolders> folders;
    std::vector<gannet::GNRetained<kestrelmoor::Unit>> kept;
};

TEST_F(CarrierLoadingSpriteTest, TheLoadedSlotsShowAndATurnHangsThePlanesOnTheNewDirectionsBones) {
    TestUnit* carrier = carrierWith(2);
    CarrierLoadingSprite* sprite = CarrierLoadingSprite::create(carrier);
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->getPlanes().size(), 4u) << "one plane per slot";
    sprite->placePlanes(0.0f);
    runFor(0.05f);
    // Every slot has its plane, and the load only decides the opacity: two tanks aboard light the
    // first two of four.
    EXPECT_EQ(opacities(sprite), (std::vector<int>{255, 255, 0, 0}));
    EXPECT_TRUE(sprite->arePlanesPlaced());

    carrier->setFacing(1);
    // The planes must come off the old direction's bones before they are placed again; placing
    // then uses the bones of the current facing.
    sprite->detachPlanes();
    EXPECT_EQ(sprite->getPlanes()[0]->getParent(), nullptr);
    sprite->placePlanes(0.0f);
    spine::GNSpineSkeletonNode* deck = carrier->getSpineSocketComponent()->getSkeletonNode();
    ASSERT_NE(sprite->getPlanes()[0]->getParent(), nullptr);
    // Emptying this one bone leaves the first plane without a parent, which proves that it hung
    // there: facing 1 and slot 0 name "field21".
    deck->detachNodesFromBone(CarrierLoadingSprite::boneName(1, 0));
    EXPECT_EQ(sprite->getPlanes()[0]->getParent(), nullptr) << "slot 1 hung on field21";
    EXPECT_EQ(CarrierLoadingSprite::boneName(1, 0), "field21");
    sprite->removeAllPlanes();
    carrier->onExit();
}

TEST_F(CarrierLoadingSpriteTest, AFoggedEnemyShowsNoneAndLeavingPlanesGoAtOnce) {
    TestUnit* fogged = carrierWith(2);
    // Two tanks are aboard, but a carrier hidden by fog must not give its load away, so no slot
    // may show.
    fogged->setHiddenByFog(true, 0.0f);
    CarrierLoadingSprite* hidden = CarrierLoadingSprite::create(fogged);
    hidden->placePlanes(0.0f);
    runFor(0.05f);
    EXPECT_EQ(opacities(hidden), (std::vector<int>{0, 0, 0, 0}));
    fogged->onExit();

    TestUnit* carrier = carrierWith(2);
    CarrierLoadingSprite* sprite = CarrierLoadingSprite::create(carrier);
    sprite->placePlanes(0.0f);
    runFor(0.05f);
    // Nothing has been unloaded yet, but the last loaded plane counts as leaving: two aboard leave
    // one visible. The opacities are read without running any time, so the change is immediate
    // despite the 0.5.
    sprite->hidePlanes(0.5f);
    EXPECT_EQ(opacities(sprite), (std::vector<int>{255, 0, 0, 0})) << "the second plane leaves";
    carrier->getTransportComponent()->removeUnit(carrier->getTransportComponent()->getLoadedUnits().back());
    carrier->getTransportComponent()->removeUnit(carrier->getTransportComponent()->getLoadedUnits().back());
    // With the hold empty there is no plane left to take off the count, and all four slots end up
    // clear.
    sprite->hidePlanes(0.5f);
    EXPECT_EQ(opacities(sprite), (std::vector<int>{0, 0, 0, 0})) << "the last leaving plane leaves the deck too";
    // Clears the list as well as the deck, so the sprite holds no planes when the carrier exits.
    sprite->removeAllPlanes();
    EXPECT_TRUE(sprite->getPlanes().empty());
    carrier->onExit();
}

} // namespace
