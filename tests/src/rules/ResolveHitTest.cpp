/*
 * Checks how a single hit changes the unit records and in what order it is told to the view. The
 * fixture sets up an attacker and a target with 10 health each and a hit of 4 damage, and a test
 * then changes the hit, the records or the view's answers before resolving it. The recording view
 * gives the values the rule asks for and keeps a line of text for each call, so tests can compare
 * whole sequences as well as the outcome. Hits change the state, so a test that resolves several
 * in a row carries the earlier damage and calls along unless it resets them.
 */
#include "src/rules/ResolveHit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using kestrelmoor::BattleState;
using kestrelmoor::Hit;
using kestrelmoor::HitOutcome;
using kestrelmoor::resolveHit;

namespace {

constexpr int32_t kAttacker = 1;
constexpr int32_t kTarget = 2;
constexpr int32_t kFirstCargo = 3;
constexpr int32_t kSecondCargo = 4;

// Writes down what the hit tells, in order, and answers with the values the test sets.
class RecordingHitView : public kestrelmoor::HitView {
public:
    // Any id but the target's is valued as cargo. The call is recorded too, because the moment the
    // value is asked matters.
    int32_t getTotalValue(int32_t unitId) override {
        calls.push_back("value " + std::to_string(unitId));
        return unitId == kTarget ? targetValue : cargoValue;
    }
    // Recorded before answering, so a test can tell a refused counter from one that was never
    // asked about.
    bool canCounter() override {
        calls.push_back("counter?");
        return counterAllowed;
    }
    void onCargoHit(int32_t cargoId) override { calls.push_back("hit " + std::to_string(cargoId)); }
    void onCargoDestroyed(int32_t cargoId) override { calls.push_back("destroyed " + std::to_string(cargoId)); }
    // The gold is part of the text, which separates cargo paid for at once from cargo reported
    // with 0.
    void onCargoPaid(int32_t cargoId, int32_t gold) override {
        calls.push_back("paid " + std::to_string(cargoId) + " " + std::to_string(gold));
    }
    void onDamageTaken(bool cargoLost) override { calls.push_back(cargoLost ? "damage, cargo lost" : "damage"); }
    void onImpact(bool counterPending, bool alive) override {
        calls.push_back(std::string("impact") + (counterPending ? ", counter" : "") + (alive ? ", alive" : ""));
    }
    void onTargetDestroyed() override { calls.push_back("target destroyed"); }

    // Grows over all hits resolved with this view until a test clears it.
    std::vector<std::string> calls;
    int32_t targetValue = 300;
    int32_t cargoValue = 50;
    bool counterAllowed = true;
};

class ResolveHitTest : public ::testing::Test {
protected:
    // The framework runs this before each test, and the table test calls it again by hand. It adds
    // to what is there and resets nothing, so state, hit and view have to be fresh first.
    void SetUp() override {
        state.addUnit(kAttacker).health = 10;
        state.addUnit(kTarget).health = 10;
        hit.attackerId = kAttacker;
        hit.targetId = kTarget;
        hit.hasAttack = true;
        hit.terms.damageFactor = 1.0f;
        hit.terms.baseDamage = 4;
    }

    // Adds two cargo units and the damage each takes. The first falls to exactly 0 (8 less 8), the
    // second below it (5 less 10 is -5), so both ends of a cargo death are covered. The hold is
    // given through the hit; the target's own record is not changed.
    void loadCargo() {
        state.addUnit(kFirstCargo).health = 8;
        state.addUnit(kSecondCargo).health = 5;
        hit.destroysCargo = true;
        hit.cargo = {{kFirstCargo, 8}, {kSecondCargo, 10}};
    }

    HitOutcome resolve() { return resolveHit(state, hit, random, view); }

    BattleState state;
    Hit hit;
    RecordingHitView view;
    // The fixed seed lets a test run a second generator with the same seed beside it and expect
    // the same draws.
    mvutil::Random random{7};
};

TEST_F(ResolveHitTest, ASurvivorTakesTheDamageAndStrikesBackWhenItMay) {
    struct Case {
        const char* what;
        void (*change)(Hit&, BattleState&, RecordingHitView&);
        bool counterPending;
        bool asked;
    };
    const Case cases[] = {
        {"may strike back", [](Hit&, BattleState&, RecordingHitView&) {}, true, true},
        {"not in range", [](Hit&, BattleState&, RecordingHitView& v) { v.counterAllowed = false; }, false, true},
        {"area target", [](Hit& h, BattleState&, RecordingHitView&) { h.area = true; }, false, false},
        {"a counter itself", [](Hit& h, BattleState&, RecordingHitView&) { h.counterAttack = true; }, false, false},
        {"attacker not attackable",
         [](Hit&, BattleState& s, RecordingHitView&) { s.getUnit(kAttacker)->attackable = false; }, false, false},
    };
    for (const Case& c : cases) {
        // The fixture lives for the whole test, so each case needs new objects before SetUp, or
        // the damage and calls of the case before would remain.
        state = BattleState();
        hit = Hit();
        view = RecordingHitView();
        SetUp();
        c.change(hit, state, view);
        const HitOutcome outcome = resolve();
        EXPECT_EQ(outcome.damage, 4) << c.what;
        EXPECT_EQ(state.getUnit(kTarget)->health, 6) << c.what;
        EXPECT_FALSE(outcome.killed) << c.what;
        EXPECT_EQ(outcome.gold, 0) << c.what;
        EXPECT_EQ(outcome.counterPending, c.counterPending) << c.what;
        // An area target, a counter or an attacker that cannot be attacked rules out striking back
        // before the view is consulted. Only the range case is asked about and refused.
        const bool asked = std::find(view.calls.begin(), view.calls.end(), "counter?") != view.calls.end();
        EXPECT_EQ(asked, c.asked) << c.what;
    }
}

TEST_F(ResolveHitTest, AKillZeroesTheHealthCountsTheKillAndPaysTheTargetsValue) {
    hit.terms.baseDamage = 25;
    const HitOutcome outcome = resolve();
    // The full 25 is reported although the target had only 10 health; the record still stops at 0.
    EXPECT_EQ(outcome.damage, 25);
    EXPECT_TRUE(outcome.killed);
    EXPECT_FALSE(outcome.counterPending);
    EXPECT_EQ(outcome.gold, 300);
    EXPECT_EQ(state.getUnit(kTarget)->health, 0);
    EXPECT_FALSE(state.getUnit(kTarget)->attackable);
    EXPECT_EQ(state.getUnit(kAttacker)->kills, 1);
    // The value is asked after the death is shown: dying may empty what the target carried.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"damage", "impact", "target destroyed", "value 2"}));
}

// Each cargo unit is shown hit, destroyed, valued and paid 50 before the carrier's own damage is
// told. The gold went out through onCargoPaid, so the outcome holds 0 and is not to be paid again.
// Losing cargo also rules out a counter, and the calls show that canCounter is not asked.
TEST_F(ResolveHitTest, ASurvivingTransportPaysForItsLostCargoAtOnceAndNeverStrikesBack) {
    loadCargo();
    const HitOutcome outcome = resolve();
    EXPECT_EQ(outcome.cargoLost, (std::vector<int32_t>{kFirstCargo, kSecondCargo}));
    EXPECT_FALSE(outcome.killed);
    EXPECT_FALSE(outcome.counterPending);
    EXPECT_EQ(outcome.gold, 0);
    EXPECT_EQ(state.getUnit(kFirstCargo)->health, 0);
    // Unlike the target's, a cargo unit's health is not raised to 0: 5 less 10 stays at -5.
    EXPECT_EQ(state.getUnit(kSecondCargo)->health, -5);
    EXPECT_EQ(state.getUnit(kAttacker)->kills, 2);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"hit 3", "destroyed 3", "value 3", "paid 3 50", "hit 4",
                                                    "destroyed 4", "value 4", "paid 4 50", "damage, cargo lost",
                                                    "impact, alive"}));
}

TEST_F(ResolveHitTest, ADestroyedTransportPaysForItsCargoWithItself) {
    loadCargo();
    // Damage equal to the target's 10 health is enough to kill.
    hit.terms.baseDamage = 10;
    const HitOutcome outcome = resolve();
    EXPECT_TRUE(outcome.killed);
    // The cargo's value is added to the target's here instead of being paid at once, so each cargo
    // unit is reported with 0 gold. Otherwise the same 100 would be paid twice.
    EXPECT_EQ(outcome.gold, 50 + 50 + 300);
    EXPECT_EQ(state.getUnit(kAttacker)->kills, 3);
    // The fourth call, after hit, destroyed and value for the first cargo unit.
    EXPECT_EQ(view.calls[3], "paid 3 0");
}

TEST_F(ResolveHitTest, CargoStaysWhenTheAttackSparesIt) {
    loadCargo();
    // The hit still lists the cargo, so the flag alone decides. With nothing lost, the carrier may
    // strike back again.
    hit.destroysCargo = false;
    const HitOutcome outcome = resolve();
    EXPECT_TRUE(outcome.cargoLost.empty());
    EXPECT_EQ(state.getUnit(kFirstCargo)->health, 8);
    EXPECT_TRUE(outcome.counterPending);
}

// Both generators start from seed 7, so they stay level only while a hit draws exactly as often as
// computeDamage. One extra draw would shift the later rounds, which is why ten are compared.
TEST_F(ResolveHitTest, TheDamageDrawsLikeTheFormulaAlone) {
    hit.terms.randomize = true;
    hit.terms.bonusUpper = 50;
    hit.terms.baseDamage = 100;
    state.getUnit(kTarget)->health = 1000;
    mvutil::Random alone(7);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(resolve().damage, kestrelmoor::computeDamage(hit.terms, alone));
    }
}

TEST_F(ResolveHitTest, NoAttackDoesNoDamageAndMissingRecordsResolveNothing) {
    // The base damage remains 4, so the 0 comes from the missing attack.
    hit.hasAttack = false;
    EXPECT_EQ(resolve().damage, 0);
    EXPECT_EQ(state.getUnit(kTarget)->health, 10);
    hit.hasAttack = true;
    hit.targetId = 99;
    // Drops what the first hit told, so that an empty list proves the view hears nothing of a
    // target without a record.
    view.calls.clear();
    const HitOutcome outcome = resolve();
    EXPECT_EQ(outcome.damage, 0);
    EXPECT_TRUE(view.calls.empty());
}

} // namespace
