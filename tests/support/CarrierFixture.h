#pragma once

// A drawn test map with a one-tile carrier that takes planes and repairs them, and planes aboard it, for
// the carrier and carrier wheel tests. Game tests only.

#include "src/level/UnitTemplate.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/CarrierComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "support/RulesFixture.h"
#include "support/ScopedEnvironment.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace kmtest {

class CarrierFixture : public RulesFixture {
protected:
    // The test kit has no carrier plane skeleton: every landing and take-off reports it and goes on.
    const ScopedEnvironment keepGoing{"GANNET_ABORT_ON_ASSERT", "0"};

    // The rules' types, the plane with three plane turns, and a one-tile carrier (template 5) of the
    // capacity that takes planes and repairs them one step (5 health) at a time.
    void makeCarrierMap(int32_t capacity = 3) {
        std::string types = kRulesTypes;
        const std::string plane = R"({"key": "plane",)";
        types.replace(types.find(plane), plane.size(), R"({"key": "plane", "healStep": 5, "actionPoints": 4,)");
        const std::string planeMovement = R"({"kind": "movement", "costs": [["grass", 1], ["water", 1], ["rock", 1],)";
        types.replace(types.find(planeMovement, types.find("\"plane\"")), planeMovement.size(),
                      R"({"kind": "movement", "maxFuel": 3, "costs": [["grass", 1], ["water", 1], ["rock", 1],)");
        types.replace(types.rfind("]"), 1,
                      R"(, {"key": "carrier", "unitCategory": 1, "footprintSize": 1, "maxHealth": 20,
                       "components": [{"kind": "transport", "capacity": )" + std::to_string(capacity) + R"(, "isCarrier": true,
                                       "transportableTemplateIds": ["plane"]},
                                      {"kind": "supply", "maxSupplyLoad": 10, "supplySteps": 1,
                                       "repairs": true}]}])");
        loadLevels({{1, uniformRows(8, 5, 1)}}, "", "", types.c_str());
        std::tie(me, enemy) = setTwoSides(true);
        makeMap();
    }
    TestUnit* carrierAt(kestrelmoor::Player* owner, int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(kCarrier, owner, column, row);
        auto* hold = kestrelmoor::TransportComponent::create(
            unit, kestrelmoor::UnitTemplate::getById(kCarrier)->transports.front());
        unit->addComponent(hold);
        unit->setTransportComponent(hold);
        supply = attachComponent<kestrelmoor::SupplyComponent>(unit, "supply");
        unit->setSupplyComponent(supply);
        supply->setSupplyLoad(5);
        carrier = kestrelmoor::CarrierComponent::create(unit);
        unit->addComponent(carrier);
        unit->setCarrierComponent(carrier);
        return unit;
    }
    // A plane of the side aboard the carrier, its turns as given.
    TestUnit* planeAboard(kestrelmoor::Unit* ship, kestrelmoor::Player* owner, int32_t turns) {
        TestUnit* plane = TestUnit::create(kPlane, owner, kLowAirLayer);
        auto* airplane = attachComponent<kestrelmoor::AirplaneComponent>(plane, "airplane");
        plane->setAirplaneComponent(airplane);
        airplane->setPlaneTurns(turns);
        ship->getTransportComponent()->addUnit(plane);
        plane->setTransporter(ship);
        return plane;
    }

    static constexpr int32_t kCarrier = 5;
    kestrelmoor::CarrierComponent* carrier = nullptr;
    kestrelmoor::SupplyComponent* supply = nullptr;
};

} // namespace kmtest
