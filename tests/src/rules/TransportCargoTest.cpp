// Boarding, unloading and the cargo lost with its carrier on unit records alone: no map, no node, no GL.
#include "src/rules/TransportCargo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kestrelmoor::BattleState;
using kestrelmoor::Boarding;
using kestrelmoor::BoardingCheck;
using kestrelmoor::UnitState;

constexpr int32_t kTransporter = 1;
constexpr int32_t kCargo = 2;
// Owners are only compared for equality here, and 0 stands for no side.
constexpr uintptr_t kRed = 11;
constexpr uintptr_t kBlue = 12;

// A transporter holding `aboard` (ids 10, 11, ...) and a cargo unit standing at (4, 5).
BattleState holdWith(int32_t aboard, uintptr_t transporterOwner = kRed, uintptr_t cargoOwner = kRed) {
    BattleState state;
    // This reference is still used after more units are added, so it relies on addUnit leaving
    // earlier records in place.
    UnitState& transporter = state.addUnit(kTransporter);
    transporter.owner = transporterOwner;
    for (int32_t i = 0; i < aboard; ++i) {
        UnitState& loaded = state.addUnit(10 + i);
        // Column and row -1 mark a unit that is off the map, as boarding is expected to leave it.
        loaded.column = -1;
        loaded.row = -1;
        transporter.cargo.push_back(10 + i);
    }
    UnitState& cargo = state.addUnit(kCargo);
    cargo.owner = cargoOwner;
    cargo.column = 4;
    cargo.row = 5;
    // Unloading that is refused must leave these 3 points as they are.
    cargo.actionPoints = 3;
    cargo.health = 40;
    return state;
}

// checkBoarding only answers and works on a const state. Apart from the partner and type cases,
// the table turns on room and side: a hold with 2 of 2 aboard is full, and so is one with capacity
// 0.
TEST(TransportCargoTest, ALoadIsCheckedForPartnerTypeRoomAndSide) {
    struct Case {
        const char* name;
        int32_t cargoId;
        bool takesType;
        int32_t capacity;
        int32_t aboard;
        uintptr_t transporterOwner;
        uintptr_t cargoOwner;
        // Matters only when the transporter has no owner: a bunker of no side may then be entered,
        // while a plain transporter is refused as another side's. A bunker held by a different
        // side is refused either way.
        bool occupyable;
        BoardingCheck expected;
    };
    const Case cases[] = {
        {"room and the same side", kCargo, true, 2, 1, kRed, kRed, false, BoardingCheck::Allowed},
        {"no record for the cargo", 99, true, 2, 0, kRed, kRed, false, BoardingCheck::MissingRecord},
        {"the transporter itself", kTransporter, true, 2, 0, kRed, kRed, false, BoardingCheck::Itself},
        {"a type it does not carry", kCargo, false, 2, 0, kRed, kRed, false, BoardingCheck::TypeNotCarried},
        {"full", kCargo, true, 2, 2, kRed, kRed, false, BoardingCheck::Full},
        {"no room at all", kCargo, true, 0, 0, kRed, kRed, false, BoardingCheck::Full},
        {"another side's transporter", kCargo, true, 2, 0, kBlue, kRed, false, BoardingCheck::OtherSide},
        {"another side's bunker", kCargo, true, 2, 0, kBlue, kRed, true, BoardingCheck::OtherSide},
        {"a bunker holding no side", kCargo, true, 1, 0, 0, kRed, true, BoardingCheck::Allowed},
        {"a transporter of no side", kCargo, true, 1, 0, 0, kRed, false, BoardingCheck::OtherSide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BattleState state = holdWith(c.aboard, c.transporterOwner, c.cargoOwner);
        Boarding boarding;
        boarding.transporterId = kTransporter;
        boarding.cargoId = c.cargoId;
        boarding.capacity = c.capacity;
        boarding.takesCargoType = c.takesType;
        boarding.occupyable = c.occupyable;
        EXPECT_EQ(kestrelmoor::checkBoarding(state, boarding), c.expected);
    }
}

// Boarding enforces less than checkBoarding does. It still refuses a missing record, the
// transporter itself and a unit already aboard, but neither capacity nor takesCargoType is set
// here and the load goes through.
TEST(TransportCargoTest, BoardingPutsTheCargoLastInTheHoldAndOffTheMap) {
    struct Case {
        const char* name;
        int32_t cargoId;
        bool occupyable;
        uintptr_t transporterOwner;
        bool boarded;
        BoardingCheck check;
        // Only a bunker changes hands: its owner goes from 0 to the cargo's kBlue, while a red
        // transporter stays red with blue cargo aboard.
        uintptr_t ownerAfter;
    };
    const Case cases[] = {
        {"a transporter", kCargo, false, kRed, true, BoardingCheck::Allowed, kRed},
        {"a bunker takes the cargo's side", kCargo, true, 0, true, BoardingCheck::Allowed, kBlue},
        // Room, type and side are the offer's: a script may load past them.
        {"another side's transporter", kCargo, false, kRed, true, BoardingCheck::Allowed, kRed},
        {"aboard already", 10, false, kRed, false, BoardingCheck::AboardAlready, kRed},
        {"itself", kTransporter, false, kRed, false, BoardingCheck::Itself, kRed},
        {"no record", 99, false, kRed, false, BoardingCheck::MissingRecord, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One unit, id 10, is already in the hold, which gives the aboard-already case its cargo
        // and shows that new cargo goes behind it.
        BattleState state = holdWith(1, c.transporterOwner, kBlue);
        Boarding boarding;
        boarding.transporterId = kTransporter;
        boarding.cargoId = c.cargoId;
        boarding.occupyable = c.occupyable;
        const kestrelmoor::BoardingOutcome outcome = kestrelmoor::boardTransport(state, boarding);
        EXPECT_EQ(outcome.boarded, c.boarded);
        EXPECT_EQ(outcome.check, c.check);
        EXPECT_EQ(outcome.bunkerTaken, c.boarded && c.occupyable);
        const UnitState& transporter = *state.getUnit(kTransporter);
        EXPECT_EQ(transporter.owner, c.ownerAfter);
        const UnitState& cargo = *state.getUnit(kCargo);
        if (c.boarded) {
            EXPECT_EQ(transporter.cargo, (std::vector<int32_t>{10, kCargo}));
            EXPECT_EQ(cargo.column, -1);
            EXPECT_EQ(cargo.row, -1);
        } else {
            // A refusal leaves the hold as it was; in the aboard-already case, 10 must not be
            // listed twice.
            EXPECT_EQ(transporter.cargo, std::vector<int32_t>{10});
            EXPECT_EQ(cargo.column, 4);
        }
    }
}

// Leaving a transporter on land costs the cargo its remaining points and counts one unload;
// leaving a ship does neither. A refused unload changes nothing, not even the owner of a bunker.
TEST(TransportCargoTest, UnloadingPutsTheCargoDownAndSpendsItsTurnUnlessAShipCarriedIt) {
    struct Case {
        const char* name;
        int32_t cargoId;
        bool shipTransport;
        bool occupyable;
        bool unloaded;
        // The rest close up in their old order: taking 11 out of 10, 11, 12 leaves 10, 12.
        std::vector<int32_t> holdAfter;
        int32_t pointsAfter;
        int32_t unloadsAfter;
        // A bunker loses its side on any unload, even with 10 and 11 still aboard.
        uintptr_t ownerAfter;
    };
    const Case cases[] = {
        {"from the middle of the hold", 11, false, false, true, {10, 12}, 0, 1, kRed},
        {"a ship keeps the cargo's turn", 11, true, false, true, {10, 12}, 3, 0, kRed},
        {"a bunker left holds no side", 12, false, true, true, {10, 11}, 0, 1, 0},
        {"not aboard", kCargo, false, true, false, {10, 11, 12}, 3, 0, kRed},
        {"no record", 99, false, false, false, {10, 11, 12}, 3, 0, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleState state = holdWith(3);
        // Units in the hold get no points from holdWith, so they are set here to make the loss
        // visible. Id 99 has no record and is skipped.
        if (UnitState* unit = state.getUnit(c.cargoId)) {
            unit->actionPoints = 3;
        }
        kestrelmoor::Unloading unloading;
        unloading.transporterId = kTransporter;
        unloading.cargoId = c.cargoId;
        unloading.column = 6;
        unloading.row = 7;
        unloading.shipTransport = c.shipTransport;
        unloading.occupyable = c.occupyable;
        const kestrelmoor::UnloadingOutcome outcome = kestrelmoor::unloadCargo(state, unloading);
        EXPECT_EQ(outcome.unloaded, c.unloaded);
        EXPECT_EQ(outcome.turnSpent, c.unloaded && !c.shipTransport);
        // Needs a real unload: the case of a unit not aboard also sets occupyable, yet frees
        // nothing.
        EXPECT_EQ(outcome.bunkerFreed, c.unloaded && c.occupyable);
        EXPECT_EQ(state.getUnit(kTransporter)->cargo, c.holdAfter);
        EXPECT_EQ(state.getUnit(kTransporter)->owner, c.ownerAfter);
        if (const UnitState* cargo = state.getUnit(c.cargoId)) {
            EXPECT_EQ(cargo->actionPoints, c.pointsAfter);
            EXPECT_EQ(cargo->unloadsThisTurn, c.unloadsAfter);
            if (c.unloaded) {
                EXPECT_EQ(cargo->column, 6);
                EXPECT_EQ(cargo->row, 7);
            }
        }
    }
}

// The listener changes the hold while the loss is under way, so loseCargo has to look at the hold
// as it now stands instead of at a copy. Starting from 10, 11, 12, it passes over 10, loses 11,
// and then finds 12 gone.
TEST(TransportCargoTest, TheCargoGoesWithItsCarrierOneUnitAtATimeInBoardingOrder) {
    for (const bool healthLost : {false, true}) {
        SCOPED_TRACE(healthLost ? "removed outright" : "died of its hits");
        BattleState state = holdWith(3);
        for (int32_t id = 10; id <= 12; ++id) {
            state.getUnit(id)->health = 30;
        }
        // 10 has no record, and losing 11 takes 12 out of the hold as well.
        state.removeUnit(10);
        std::vector<int32_t> heard;
        const std::vector<int32_t> lost = kestrelmoor::loseCargo(state, {kTransporter, healthLost}, [&](int32_t id) {
            heard.push_back(id);
            // With healthLost the record already reads 0 when the listener runs; without it the 30
            // is left untouched.
            EXPECT_EQ(state.getUnit(id)->health, healthLost ? 0 : 30) << "the health goes before it is heard of";
            std::vector<int32_t>& hold = state.getUnit(kTransporter)->cargo;
            // Lost units are not taken out of the hold, so even the id without a record is still
            // in front.
            EXPECT_EQ(hold.front(), 10) << "the hold keeps what it loses";
            // Takes 12 out before its turn comes, so it is neither reported nor stripped of its
            // health.
            hold.pop_back();
        });
        EXPECT_EQ(lost, std::vector<int32_t>{11});
        EXPECT_EQ(heard, std::vector<int32_t>{11});
        EXPECT_EQ(state.getUnit(12)->health, 30);
    }
    BattleState state = holdWith(2);
    // The listener is optional: without one the lost ids are still returned, in boarding order.
    EXPECT_EQ(kestrelmoor::loseCargo(state, {kTransporter, true}, nullptr), (std::vector<int32_t>{10, 11}));
    EXPECT_TRUE(kestrelmoor::loseCargo(state, {99, true}, nullptr).empty()) << "no carrier";
}

} // namespace
