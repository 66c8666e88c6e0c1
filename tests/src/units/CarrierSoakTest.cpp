// Rounds of a carrier's life under the test build's leak checker: its planes take off next to it, land
// again, spend their plane turns in the air and are resupplied aboard. After each round every carried
// plane sits in exactly one hold, off the map, and no hold is over its capacity.
#include "src/map/HexTile.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/CarrierComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/UnitTransportable.h"
#include "support/RulesFixture.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestrelmoor::CarrierComponent;
using kestrelmoor::HexTile;
using kestrelmoor::Unit;
using kmtest::TestUnit;

class CarrierSoakTest : public kmtest::RulesFixture {
protected:
    // The test kit has no carrier plane skeleton: every landing and take-off reports it and goes on.
    const kmtest::ScopedEnvironment keepGoing{"GANNET_ABORT_ON_ASSERT", "0"};

    // Edits the shared type list as plain text before loadLevels parses it, so both replacements
    // depend on the exact spelling of kRulesTypes.
    void makeSea() {
        std::string types = kRulesTypes;
        const std::string planeMovement = R"({"kind": "movement", "costs": [["grass", 1], ["water", 1], ["rock", 1],)";
        // The search starts at the plane's key, so an earlier type with the same movement text is
        // left alone. If the text is not found, std::string::replace receives npos and throws, so
        // the test fails rather than running without the fuel limit of 2.
        types.replace(types.find(planeMovement, types.find("\"plane\"")), planeMovement.size(),
                      R"({"kind": "movement", "maxFuel": 2, "costs": [["grass", 1], ["water", 1], ["rock", 1],)");
        // The last closing bracket has to be the one that ends the type list; the inserted text
        // ends with a bracket that takes its place.
        types.replace(types.rfind("]"), 1,
                      R"(, {"key": "carrier", "unitCategory": 1, "footprintSize": 1, "maxHealth": 20,
                       "components": [{"kind": "transport", "capacity": 2, "isCarrier": true,
                                       "transportableTemplateIds": ["plane"]},
                                      {"kind": "supply", "maxSupplyLoad": 30, "supplySteps": 1,
                                       "repairs": true}]}])");
        loadLevels({{1, uniformRows(8, 6, 1)}}, "", "", types.c_str());
        std::tie(me, enemy) = setTwoSides(true);
        makeMap();
    }
    // Attaches the carrier's parts by hand. Each component is added to the unit and also passed to
    // its own setter, because the test reads them back through getters such as
    // getCarrierComponent. The supply load starts at the type's maximum of 30.
    TestUnit* carrierAt(int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(kCarrier, me, column, row);
        auto* hold = kestrelmoor::TransportComponent::create(
            unit, kestrelmoor::UnitTemplate::getById(kCarrier)->transports.front());
        unit->addComponent(hold);
        unit->setTransportComponent(hold);
        auto* supply = kmtest::attachComponent<kestrelmoor::SupplyComponent>(unit, "supply");
        unit->setSupplyComponent(supply);
        supply->setSupplyLoad(30);
        auto* carrier = CarrierComponent::create(unit);
        unit->addComponent(carrier);
        unit->setCarrierComponent(carrier);
        unit->setActionPoints(5);
        return unit;
    }
    TestUnit* planeAt(int32_t column, int32_t row) {
        TestUnit* plane = placeUnit(kPlane, me, column, row, kAircraftLayer);
        auto* airplane = kmtest::attachComponent<kestrelmoor::AirplaneComponent>(plane, "airplane");
        plane->setAirplaneComponent(airplane);
        airplane->refillPlaneTurns();
        airplane->takeOff();
        auto* side = kmtest::attachComponent<kestrelmoor::UnitTransportable>(plane, "transportable");
        plane->setTransportableComponent(side);
        plane->setActionPoints(5);
        return plane;
    }
    static void finish(Unit* unit) {
        kestrelmoor::TaskData task(90, 0, 0);
        unit->sendTask(&task);
    }

    // Cross-checks the holds' lists, the map's tiles and the unit's own transporter pointer. The
    // list passed in must include the ship as well as the planes, since holds are found by walking
    // it.
    void expectHoldsAgree(const std::vector<Unit*>& units) {
        for (Unit* unit : units) {
            SCOPED_TRACE(unit->getId());
            int32_t holds = 0;
            for (Unit* other : units) {
                kestrelmoor::TransportComponent* hold = other->getTransportComponent();
                if (!hold) {
                    continue;
                }
                const std::vector<Unit*> aboard = hold->getLoadedUnits();
                EXPECT_LE(static_cast<int32_t>(aboard.size()), hold->getCapacity());
                // Counting entries, rather than asking whether the unit is present, makes a plane
                // listed twice in one hold add up to 2 and fail the check for exactly 1.
                holds += static_cast<int32_t>(std::count(aboard.begin(), aboard.end(), unit));
            }
            bool onATile = false;
            // Searches the whole map instead of trusting the unit's own column and row, so a tile
            // that still contains a loaded plane is noticed.
            for (int32_t column = 0; column < map->getWidth(); ++column) {
                for (int32_t row = 0; row < map->getHeight(); ++row) {
                    onATile = onATile || map->getTileAt(column, row)->containsUnit(unit);
                }
            }
            if (unit->getTransporter()) {
                EXPECT_EQ(holds, 1);
                EXPECT_FALSE(onATile);
                EXPECT_EQ(unit->getColumn(), -1);
                EXPECT_EQ(unit->getRow(), -1);
            } else {
                EXPECT_EQ(holds, 0);
                EXPECT_TRUE(onATile);
            }
        }
    }

    // The carrier is appended behind the shared types, so this index has to follow the number of
    // types in kRulesTypes.
    static constexpr int32_t kCarrier = 5;
};

TEST_F(CarrierSoakTest, PlanesTakeOffLandAndAreResuppliedRoundAfterRound) {
    makeSea();
    TestUnit* ship = carrierAt(3, 2);
    CarrierComponent* carrier = ship->getCarrierComponent();
    const std::vector<Unit*> planes = {planeAt(4, 2), planeAt(2, 2), planeAt(3, 3)};
    std::vector<Unit*> everyone = planes;
    everyone.push_back(ship);
    int32_t landings = 0;
    int32_t takeOffs = 0;
    for (int32_t round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        for (Unit* plane : planes) {
            if (plane->getTransporter()) {
                const std::vector<Unit*>& aboard = ship->getTransportComponent()->getLoadedUnits();
                // The slot is read before the launch changes the hold, and both tasks below carry
                // the same number: the second loaded plane has index 1 and is sent as 14.
                const auto index = std::find(aboard.begin(), aboard.end(), plane) - aboard.begin();
                carrier->clearSelection();
                kestrelmoor::TaskData place(111, 13 + static_cast<int32_t>(index), 21);
                ship->sendTask(&place);
                if (!carrier->findUnloadTiles(false)) {
                    // With no tile to launch to, the plane stays aboard and also skips the plane
                    // turn spent at the end of the loop body.
                    continue;
                }
                // The round number rotates the choice of tile: with four candidates, round 6 takes
                // index 2. The modulo needs a non-empty list, hence the check of findUnloadTiles
                // before it.
                HexTile* tile = carrier->getUnloadCandidates()[static_cast<size_t>(round) %
                                                               carrier->getUnloadCandidates().size()];
                kestrelmoor::TargetedUnitInteractionTaskData launch(84, ship, plane, tile->getMapPositionX(),
                                                                    tile->getMapPositionY());
                ship->sendTask(&launch);
                finish(ship);
                kestrelmoor::TaskData off(112, 13 + static_cast<int32_t>(index), 21);
                ship->sendTask(&off);
                // Counts a take-off only if the plane really left the hold, so the totals at the
                // end can't be met by tasks that had no effect.
                takeOffs += plane->getTransporter() ? 0 : 1;
            } else if (ship->getTransportComponent()->hasFreeSpace() && plane->getTile() &&
                       plane->getTile()->isAdjacentTo(ship->getTile())) {
                kestrelmoor::UnitInteractionTaskData landing(79, plane, ship);
                plane->sendTask(&landing);
                finish(plane);
                finish(ship);
                landings += plane->getTransporter() ? 1 : 0;
            }
            plane->getAirplaneComponent()->spendPlaneTurns(1);
        }
        // Walks a copy of the hold's list, so a change to the hold during resupply could not
        // invalidate the loop.
        for (Unit* aboard : std::vector<Unit*>(ship->getTransportComponent()->getLoadedUnits())) {
            if (carrier->needsResupply(aboard)) {
                carrier->resupplyAirplane(aboard);
            }
        }
        runFor(0.05f);
        expectHoldsAgree(everyone);
        const kestrelmoor::SupplyComponent* load = ship->getSupplyComponent();
        EXPECT_GE(load->getSupplyLoad(), 0);
        EXPECT_LE(load->getSupplyLoad(), load->getMaxSupplyLoad());
    }
    // Without these two checks the test would also pass if the planes never moved, because the
    // hold checks hold for an idle ship too.
    EXPECT_GT(landings, 0);
    EXPECT_GT(takeOffs, 0);
}

} // namespace
