/*
 * Fixes the results of the damage formula and the way it draws its random bonus. The table starts
 * from terms that give exactly 100 and changes one or a few of them per case, so each result shows
 * what the change does. The second test seeds the shared generator, records a run of damages and
 * expects the same run after seeding it again.
 */
#include "src/rules/DamageTerms.h"

#include "src/units/GameQueries.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

using kestrelmoor::computeDamage;
using kestrelmoor::DamageTerms;

namespace {

DamageTerms fullHealthTerms() {
    DamageTerms terms;
    terms.damageFactor = 1.0f;
    terms.baseDamage = 100;
    // The weight is the share of the damage that depends on health. At half health the factor is 1
    // - 0.5 x (1 - 0.5) = 0.75, which turns 100 into 75.
    terms.healthWeight = 0.5f;
    terms.maxHealth = 10;
    terms.health = 10;
    return terms;
}

TEST(DamageTest, TheFormulaScalesByHealthBonusFortificationAndSplash) {
    struct Case {
        const char* what;
        void (*change)(DamageTerms&);
        int32_t damage;
    };
    // The modifiers multiply: terrain gives 1.5 x 0.5 = 0.75. Fortification leaves four fifths, so
    // with a splash of 0.5 the result is 100 x 0.8 x 0.5 = 40. Fractions are cut off, as 37 x 0.8
    // = 29.6 gives 29.
    const Case cases[] = {
        {"full health", [](DamageTerms&) {}, 100},
        {"halved", [](DamageTerms& t) { t.halve = true; }, 50},
        {"half health, weight 0.5", [](DamageTerms& t) { t.health = 5; }, 75},
        {"health loss to half", [](DamageTerms& t) { t.healthLoss = 5; }, 75},
        {"terrain", [](DamageTerms& t) { t.attackModifier = 1.5f; t.defenseModifier = 0.5f; }, 75},
        {"bonus 10 to 10", [](DamageTerms& t) { t.randomize = true; t.bonusLower = 10; t.bonusUpper = 10; }, 110},
        {"average of 0 to 20", [](DamageTerms& t) { t.average = true; t.bonusUpper = 20; }, 110},
        {"fortified, splash 0.5", [](DamageTerms& t) { t.fortified = true; t.areaFactor = 0.5f; }, 40},
        {"fortified odd", [](DamageTerms& t) { t.fortified = true; t.baseDamage = 37; }, 29},
        // A maximum health of 0 or a health loss of all the health would divide by zero.
        {"no maximum health", [](DamageTerms& t) { t.maxHealth = 0; t.health = 3; }, 100},
        {"loss of all health", [](DamageTerms& t) { t.healthLoss = 10; }, 50},
        // Past the health the fraction goes below 0: 1 - 0.5 x (1 - 1 / (10 / -5)).
        {"loss beyond health", [](DamageTerms& t) { t.healthLoss = 15; }, 25},
        {"no health left", [](DamageTerms& t) { t.health = 0; t.maxHealth = 0; }, 50},
        {"overflowing factor", [](DamageTerms& t) { t.damageFactor = 1e30f; }, INT_MAX},
        {"not a number", [](DamageTerms& t) { t.damageFactor = std::numeric_limits<float>::quiet_NaN(); }, 0},
        {"negative", [](DamageTerms& t) { t.damageFactor = -1.0f; }, 0},
    };
    // The seed cannot change a result, because the one case that draws has equal bounds of 10.
    mvutil::Random random(1);
    for (const Case& c : cases) {
        DamageTerms terms = fullHealthTerms();
        c.change(terms);
        EXPECT_EQ(computeDamage(terms, random), c.damage) << c.what;
    }
}

TEST(DamageTest, TheRandomBonusDrawsFromTheSavedGeneratorState) {
    DamageTerms terms = fullHealthTerms();
    terms.randomize = true;
    terms.bonusUpper = 20;
    kestrelmoor::setRandomSeed(99);
    std::vector<int32_t> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(computeDamage(terms, mvutil::defaultRandom()));
        // A bonus of 0 to 20 percent on 100 keeps each damage within 100 to 120, both ends
        // included.
        EXPECT_GE(first.back(), 100);
        EXPECT_LE(first.back(), 120);
    }
    kestrelmoor::setRandomSeed(99);
    // Read before the next draw, the state is still the seed that was set.
    EXPECT_EQ(kestrelmoor::getRandomSeed(), 99u);
    for (int32_t damage : first) {
        EXPECT_EQ(computeDamage(terms, mvutil::defaultRandom()), damage);
    }
}

} // namespace
