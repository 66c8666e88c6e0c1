#pragma once

// Players, units and unit components whose state a game test sets, for rule tests with or without a
// drawn map. Game tests only.

#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitMine.h"
#include "src/units/UnitRotation.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrelmoor {
class HexTile;
} // namespace kestrelmoor

namespace kmtest {

// A side whose index, faction and kind the test chooses.
class TestPlayer : public kestrelmoor::Player {
public:
    static TestPlayer* create(int32_t id, bool computer = false, int32_t faction = 1) {
        auto* player = new TestPlayer();
        player->initWithContext(nullptr);
        player->mPlayerId = id;
        player->mFaction = faction;
        player->mComputer = computer;
        player->autorelease();
        return player;
    }
    bool isComputer() const override { return mComputer; }
    bool isHuman() const override { return !mComputer; }
    void setComputer(bool computer) { mComputer = computer; }

private:
    bool mComputer = false;
};

// A unit whose hiding the test sets; the rest through the unit's own setters. Tiles know units by
// id: each gets a registered id of its own unless the test gives one.
class TestUnit : public kestrelmoor::Unit {
public:
    static TestUnit* create(int32_t templateId, kestrelmoor::Player* owner, int32_t layer, int32_t id = 0) {
        auto* unit = new TestUnit();
        unit->initWithContext(nullptr);
        unit->setTemplateId(templateId);
        unit->setPlayer(owner);
        unit->setLayer(layer);
        if (id == 0) {
            id = kestrelmoor::Unit::nextUnitId();
            kestrelmoor::Unit::registerUnit(unit, id);
        }
        unit->setId(id);
        unit->mState->health = 10;
        unit->autorelease();
        return unit;
    }
    void setHiddenByCamouflage(bool hidden) { mState->hiddenByCamouflage = hidden; }
};

// Unit components with the state a test sets; each is added to the unit it is made for.
template <typename Made> Made* attachComponent(kestrelmoor::Unit* unit, const char* name) {
    auto* made = new Made();
    made->init(unit, 0, name, 0);
    unit->addComponent(made);
    made->release();
    return made;
}

class TestAirplane : public kestrelmoor::AirplaneComponent {
public:
    static TestAirplane* addTo(kestrelmoor::Unit* unit, bool landed, int32_t landedCategory = 0) {
        auto* airplane = attachComponent<TestAirplane>(unit, "airplane");
        airplane->mLanded = landed;
        airplane->mLandedUnitCategory = landedCategory;
        unit->setAirplaneComponent(airplane);
        return airplane;
    }
};

class TestMine : public kestrelmoor::UnitMine {
public:
    static TestMine* addTo(kestrelmoor::Unit* unit, bool revealed) {
        auto* mine = attachComponent<TestMine>(unit, "mine");
        mine->mRevealed = revealed;
        unit->setMineComponent(mine);
        return mine;
    }
};

// Found by its name.
class TestCamouflage : public kestrelmoor::UnitCamouflage {
public:
    static TestCamouflage* addTo(kestrelmoor::Unit* unit, bool active, int32_t mode, int32_t type = 0) {
        auto* camouflage = attachComponent<TestCamouflage>(unit, "camouflage");
        camouflage->mModeActive = active;
        camouflage->mMode = mode;
        camouflage->mCamouflageType = type;
        return camouflage;
    }
};

class TestTransport : public kestrelmoor::TransportComponent {
public:
    // An empty hold of the capacity.
    static TestTransport* addTo(kestrelmoor::Unit* unit, int32_t capacity, std::vector<int32_t> templateIds) {
        auto* transport = attachComponent<TestTransport>(unit, "transport");
        transport->mCapacity = capacity;
        transport->mTransportableTemplateIds = std::move(templateIds);
        unit->setTransportComponent(transport);
        return transport;
    }
    // Past the checks a hold makes: a unit twice, or the carrier itself.
    void load(kestrelmoor::Unit* unit) { mState->cargo.push_back(unit ? unit->getId() : 0); }
    void setShipTransport(bool ship) { mShipTransport = ship; }
};

class TestSupply : public kestrelmoor::SupplyComponent {
public:
    static TestSupply* addTo(kestrelmoor::Unit* unit, std::vector<kestrelmoor::HexTile*> landingTiles) {
        auto* supply = attachComponent<TestSupply>(unit, "supply");
        supply->mLandingTiles = std::move(landingTiles);
        unit->setSupplyComponent(supply);
        return supply;
    }
};

// An attack with the record values and aimed tile the test gives, kept in its own record; it animates
// nothing and takes no time.
class TestAttack : public kestrelmoor::AbstractAttack {
public:
    static TestAttack* addTo(kestrelmoor::Unit* unit, std::vector<float> damageFactors, int32_t baseDamage,
                             int32_t minRange = 1) {
        auto* attack = attachComponent<TestAttack>(unit, "attack");
        attack->mOwnRecord.damageFactors = std::move(damageFactors);
        attack->mOwnRecord.baseDamage = baseDamage;
        attack->mOwnRecord.minRange = minRange;
        attack->setId(7);
        return attack;
    }
    void makeArea(kestrelmoor::HexTile* aimed, float splashFactor) {
        mOwnRecord.isAreaAttack = true;
        mOwnRecord.splashFactor = splashFactor;
        mTargetTile = aimed;
    }
    kestrelmoor::AttackRecord& record() { return mOwnRecord; }
    // As if the attack had shown the unit as a target in range.
    void markTarget(kestrelmoor::Unit* unit) { mTargeting.addMarked(unit); }

    void initAttackAnimation() override {}
    float getAttackDuration(kestrelmoor::Unit*, kestrelmoor::Unit*, bool) override { return 0.0f; }
    float getAttackDurationAtTile(kestrelmoor::Unit*, kestrelmoor::HexTile*, bool) override { return 0.0f; }
    float getImpactDuration(kestrelmoor::Unit*, kestrelmoor::HexTile*, bool) override { return 0.0f; }
    void startAttackAnimation(kestrelmoor::Unit*, kestrelmoor::Unit*, bool, bool) override {}
    void stopAttackAnimation() override {}

protected:
    const kestrelmoor::AttackRecord* getRecord() const override { return &mOwnRecord; }

private:
    kestrelmoor::AttackRecord mOwnRecord;
};

// An enabled attack handler whose current attack, attacks left and ammunition the test gives.
class TestAttackHandler : public kestrelmoor::AttackHandlerComponent {
public:
    static TestAttackHandler* addTo(kestrelmoor::Unit* unit, kestrelmoor::AbstractAttack* attack,
                                    int32_t attacksLeft = 1, int32_t ammo = 1) {
        auto* handler = attachComponent<TestAttackHandler>(unit, "attackHandler");
        handler->mCurrentAttack = attack;
        handler->mAttacksLeft = attacksLeft;
        handler->mState->ammo = ammo;
        handler->enable();
        unit->setAttackHandler(handler);
        return handler;
    }
};

class TestRotation : public kestrelmoor::UnitRotation {
public:
    static TestRotation* addTo(kestrelmoor::Unit* unit) {
        auto* rotation = attachComponent<TestRotation>(unit, "rotation");
        rotation->enable();
        unit->setRotationComponent(rotation);
        return rotation;
    }
};

// The shared profile, signed in as the test says.
class TestProfile : public kestrelmoor::PlayerProfile {
public:
    static void signIn(const std::string& localPlayerId) {
        auto* profile = new TestProfile();
        profile->mLocalPlayerId = localPlayerId;
        profile->mOnlineSignedIn = !localPlayerId.empty();
        replaceSharedInstance(profile);
        profile->release();
    }
};

} // namespace kmtest
