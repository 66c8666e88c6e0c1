/*
 * Turns unit templates into live units, brings them into play and takes them out again.
 * buildBaseUnit makes the part that needs only the template, which prefillPool stores ahead of
 * time; createUnit takes such a unit from the pool or builds one, then adds identity, position,
 * abilities and visuals. The spawn functions wrap createUnit, some of them after a search for a
 * free tile, and dispatch the message that announces the result. destroyUnit and removeUnit
 * unregister the unit, send its messages and cut its transport links. Tile searches rely on the
 * current map being set.
 */
#include "src/units/UnitFactory.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNRetained.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/support/GNLog.h"
#include "src/units/DeathSound.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CalculateFireRange.h"
#include "src/combat/InteractionRange.h"
#include "src/combat/BomberAttack.h"
#include "src/combat/UnitAttack.h"
#include "src/combat/UnitAttackable.h"
#include "src/hud/FractionFlag.h"
#include "src/hud/GoldAnimation.h"
#include "src/hud/HUDComponent.h"
#include "src/sprite/SingleSpriteComponent.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitTemplate.h"
#include "src/map/CalculateSightRange.h"
#include "src/map/HexMap.h"
#include "src/map/HandleNewMapSelection.h"
#include "src/map/HexTile.h"
#include "src/map/ReorderComponent.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitsMessage.h"
#include "src/players/Player.h"
#include "src/rules/HexGrid.h"
#include "src/sprite/AirplaneAnimation.h"
#include "src/sprite/DeathAnimation.h"
#include "src/sprite/GenericAnimation.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/sprite/SpriteTileComponent.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/BuilderComponent.h"
#include "src/units/CarrierComponent.h"
#include "src/units/DealerComponent.h"
#include "src/units/SonarComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransformComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitCaptor.h"
#include "src/units/UnitDeath.h"
#include "src/units/DetectMineComponent.h"
#include "src/units/DisarmMineComponent.h"
#include "src/units/MinelayerComponent.h"
#include "src/units/UnitMine.h"
#include "src/units/UnitFortify.h"
#include "src/units/UnitMovement.h"
#include "src/units/UnitRotation.h"
#include "src/units/UnitSelection.h"
#include "src/units/RotationSpriteComponent.h"
#include "src/units/ShipComponent.h"
#include "src/units/SubmarineComponent.h"
#include "src/units/UnitSpawnPool.h"
#include "src/units/UnitSupplier.h"
#include "src/units/UnitSupplyable.h"
#include "src/units/UnitTransportable.h"
#include "src/units/UnitTransporter.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// The first attack record's type of an aircraft that attacks by flying over its target.
constexpr int32_t kBombingRun = 2;
// The unit node's tilt on the map.
constexpr float kUnitAngle = -10.0f;

// Allocated, initialised for the unit and added; null, with nothing attached, when the init fails.
template <typename Made> Made* attachNew(Unit* unit, int32_t priority, const char* name, int32_t id = 0) {
    auto* component = new Made();
    const bool made = component->init(unit, priority, name, id);
    if (made) {
        unit->addComponent(component);
        component->enable();
    }
    // Gives up the reference from new. The pointer is still returned after this, so the unit has
    // to hold its own reference by then; after a failed init this frees the component.
    component->release();
    return made ? component : nullptr;
}

// Takes the result of a create function and releases nothing, so a component fresh from new would
// keep an extra reference here. Null passes straight through to the caller.
template <typename Made> Made* attachMade(Unit* unit, Made* component) {
    if (component) {
        unit->addComponent(component);
        component->enable();
    }
    return component;
}

void dispatch(Message* message) {
    GameEventDispatcher::sharedInstance()->dispatchEvent(message);
}

HexMap* currentMap() {
    return HexMap::currentMap;
}

// Whether the tile takes a unit of the template by its terrain.
bool terrainTakes(const HexTile* tile, int32_t templateId) {
    // A cost of 0 or more is enough, and a tile with a negative cost still passes when it accepts
    // placement.
    return tile->getMovementCostOrBlocked(templateId) >= 0 || tile->acceptsPlacement();
}

// No living unit in its unit list or its footprint list.
bool holdsNoLivingUnit(const HexTile* tile) {
    return !tile->getUnit() && !tile->getFootprintUnit();
}

void switchTouchesBackOn() {
    gannet::GNDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(true);
}

// A unit taken out of play leaves the hold it rides in, and its own passengers forget it: neither hold
// lists nor back pointers retain, and a rewind or a death may destroy either side first. Done after the
// unit's messages, whose receivers still ask whether it was aboard.
void cutTransportLinks(Unit* unit) {
    if (Unit* transporter = unit->getTransporter()) {
        if (TransportComponent* hold = transporter->getTransportComponent()) {
            hold->removeUnit(unit);
        }
        unit->setTransporter(nullptr);
    }
    if (TransportComponent* own = unit->getTransportComponent()) {
        for (Unit* passenger : own->getLoadedUnits()) {
            // A passenger that has already moved to another transporter keeps that link; only
            // pointers back to this unit are cleared.
            if (passenger && passenger->getTransporter() == unit) {
                passenger->setTransporter(nullptr);
            }
        }
        own->removeAllUnits();
    }
}

// The transporter lands an aircraft it takes in.
void loadInto(Unit* transporter, Unit* cargo) {
    // The transporter must have a hold, which the callers make sure of. The list and the back
    // pointer are set together because cutTransportLinks undoes both.
    transporter->getTransportComponent()->addUnit(cargo);
    cargo->setTransporter(transporter);
    if (AirplaneComponent* airplane = cargo->getAirplaneComponent()) {
        airplane->land();
    }
}

} // namespace

UnitFactory::UnitFactory() : mSpawnPool(UnitSpawnPool::create()) {}

UnitFactory::~UnitFactory() = default;

// Builds the part of a unit that depends on the template alone, and leaves id, player and position
// to createUnit, so that a pooled unit fits any of them. The caller owns the returned reference
// and has to release or autorelease it. Null comes back for an unknown template or a failed init.
Unit* UnitFactory::buildBaseUnit(int32_t templateId, const UnitPlacement* placement) {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    if (!unitTemplate) {
        gannet::gnLogError("UnitFactory: no unit template %d", templateId);
        return nullptr;
    }
    auto* unit = new Unit();
    if (!unit->init()) {
        unit->release();
        return nullptr;
    }
    Context* context = unit->getContext();
    // Only the first movement and attack records feed the context; a template without one gets
    // empty strings.
    const MovementRecord* movement =
        unitTemplate->movements.empty() ? nullptr : &unitTemplate->movements.front();
    const AttackRecord* attack = unitTemplate->attacks.empty() ? nullptr : &unitTemplate->attacks.front();
    context->setString("movement.sound", movement ? movement->movementSound : std::string());
    context->setString("movement.end.sound", movement ? movement->movementEndSound : std::string());
    context->setString("attack.sound", attack ? attack->attackSound : std::string());
    context->setString("attack.animation", attack ? attack->attackAnimation : std::string());
    context->setString("death.sound", unitTemplate->deathSound);
    context->setInt("unit.interactionmode", -1);
    unit->setPlayer(nullptr);
    unit->setTemplateId(templateId);
    unit->resetActionPoints();
    unit->resetFuel();
    unit->resetHealth();
    unit->setRotation(kUnitAngle);
    (void)placement;

    SingleSpriteComponent* drawable = nullptr;
    // Footprints of 3 or more try the rotating sprite first. Smaller ones, and those whose
    // rotating sprite could not be created, use the single sprite.
    if (unitTemplate->footprintSize >= 3) {
        drawable = attachMade(unit, RotationSpriteComponent::create(unit, unitTemplate->spriteName,
                                                                    unitTemplate->secondSpriteName,
                                                                    unitTemplate->groundSpriteName));
    }
    if (!drawable) {
        drawable = attachMade(unit, SingleSpriteComponent::create(unit, unitTemplate->spriteName,
                                                                  unitTemplate->groundSpriteName));
    }
    unit->setDrawable(drawable);
    if (!unitTemplate->spineSkeletonName.empty()) {
        unit->setSpineSocketComponent(attachMade(
            unit, SpineSocketComponent::create(unit, 3, "spineSocket", unitTemplate->spineSkeletonName)));
    }
    attachNew<CalculateSightRange>(unit, -1, nullptr);
    attachNew<UnitSupplyable>(unit, 0, "supplyable");
    // A template with no movement record gives a fixed unit, without UnitMovement and on the
    // static layer. createUnit may still change the layer for mines and aircraft.
    if (movement) {
        unit->setLayer(kGroundLayer);
        attachNew<UnitMovement>(unit, 0, "move");
    } else {
        unit->setLayer(kStaticLayer);
    }
    unit->setKnownWhenHidden(unitTemplate->templateFlag1);
    unit->buildImpactPoints();
    const std::string category = unit->getUnitCategoryName();
    // Chosen by category name; other categories get no ship component. createUnit later asks for
    // this component to keep ships from becoming transportable.
    ShipComponent* ship = category == "UNIT_CAT_SUBMARINE" ? new SubmarineComponent()
                          : category == "UNIT_CAT_SHIP"    ? new ShipComponent()
                                                           : nullptr;
    if (ship) {
        if (ship->initShip(unit, 0, "ship")) {
            unit->addComponent(ship);
            unit->setShipComponent(ship);
        }
        ship->release();
    }
    if (unitTemplate->footprintSize >= 3) {
        attachNew<UnitRotation>(unit, 0, "rotation");
    }
    return unit;
}

// Works in a fixed order: obtain the base unit, give it identity and owner, attach abilities by
// the template's record lists, then the visuals, and send the created task last. The result is
// autoreleased, so a caller that keeps it longer needs its own reference. Null means that the base
// unit could not be built.
Unit* UnitFactory::createUnit(int32_t unitId, int32_t templateId, int32_t playerIndex, int32_t column,
                              int32_t row, int32_t squadId, int32_t ownerIndex, bool start,
                              const UnitPlacement* placement) {
    Unit* unit = mSpawnPool->takeUnit(templateId);
    if (unit) {
        // Brings a pooled unit level with a freshly built one, which arrives with a reference
        // owned here, so the single autorelease below balances both cases.
        unit->retain();
    } else {
        unit = buildBaseUnit(templateId, placement);
        if (!unit) {
            return nullptr;
        }
    }
    unit->autorelease();
    // The template exists at this point: buildBaseUnit gives null without one, and prefillPool
    // builds its units through it too.
    const UnitTemplate& unitTemplate = *UnitTemplate::getById(templateId);
    unit->subscribeEvents();
    unit->setMapPosition(column, row);
    unit->setId(unitId);
    unit->setSquadId(squadId);
    Unit::registerUnit(unit, unitId);
    // An index of -1 keeps the null player set by buildBaseUnit, and the unit then joins no
    // player's list.
    if (playerIndex != -1) {
        unit->setPlayer(Unit::getPlayerAtIndex(playerIndex));
    }
    if (Player* owner = unit->getPlayer()) {
        owner->addUnit(unit);
    }

    // The attack side for every attack record, in record order, and the target side for every unit.
    if (!unitTemplate.attacks.empty()) {
        unit->setAttackHandler(attachNew<AttackHandlerComponent>(unit, 0, nullptr));
        attachNew<InteractionRange>(unit, 1, nullptr);
        // The unit's attack type settles the class for the whole list. The index goes in as the
        // component id, so three records give attacks 0, 1 and 2.
        const bool bomber = unit->getAttackType() == kBombingRun;
        for (size_t index = 0; index < unitTemplate.attacks.size(); ++index) {
            if (bomber) {
                attachNew<BomberAttack>(unit, 0, nullptr, static_cast<int32_t>(index));
            } else {
                attachNew<UnitAttack>(unit, 0, nullptr, static_cast<int32_t>(index));
            }
        }
        // Judged by the first record alone, whatever range the later ones have.
        if (unitTemplate.attacks.front().maxRange > 0) {
            attachNew<CalculateFireRange>(unit, 0, nullptr);
        }
    }
    attachNew<UnitAttackable>(unit, 0, nullptr);
    if (!unitTemplate.dealers.empty()) {
        unit->setDealerComponent(attachMade(unit, DealerComponent::create(unit, 0, "dealer")));
    }
    if (!unitTemplate.builders.empty()) {
        attachMade(unit, BuilderComponent::create(unit, 0, "builder"));
    }
    if (!unitTemplate.camouflages.empty()) {
        attachNew<UnitCamouflage>(unit, 2, "camouflage");
    }
    if (!unitTemplate.supplies.empty()) {
        SupplyComponent* supply = attachNew<SupplyComponent>(unit, 0, "supply");
        unit->setSupplyComponent(supply);
        if (supply) {
            supply->fillSupplyLoad();
        }
        HexMap* map = currentMap();
        // A stationary supplier collects the airfield tiles within two hexes of the given
        // position: distance 2 counts, 3 does not. The scan runs once, at creation, so column and
        // row have to be the unit's real place by now.
        if (supply && map && unit->isStationarySupplier()) {
            for (int32_t i = 0; i < map->getWidth(); ++i) {
                for (int32_t j = 0; j < map->getHeight(); ++j) {
                    HexTile* tile = map->getTileAt(i, j);
                    if (tile && tile->isAirfield() && getHexDistance(i, j, column, row) <= 2) {
                        supply->addLandingTile(tile);
                    }
                }
            }
        }
        attachNew<UnitSupplier>(unit, 0, "supplier");
    }
    if (!unitTemplate.transports.empty()) {
        unit->setTransportComponent(
            attachMade(unit, TransportComponent::create(unit, unitTemplate.transports.front())));
        // A carrier gets its own component in place of UnitTransporter. Only the first transport
        // record is read, here and for the hold.
        if (unitTemplate.transports.front().isCarrier) {
            unit->setCarrierComponent(attachMade(unit, CarrierComponent::create(unit)));
        } else {
            attachNew<UnitTransporter>(unit, 0, "transporter");
        }
    }
    // Depends on the ship component set in buildBaseUnit: a ship is not made transportable here,
    // even if canBeTransported says yes.
    if (unit->canBeTransported() && !unit->getShipComponent()) {
        unit->setTransportableComponent(attachNew<UnitTransportable>(unit, 0, "transportable"));
    }
    if (!unitTemplate.sonars.empty()) {
        unit->setSonarComponent(attachMade(unit, SonarComponent::create(unit, 0, "sonar")));
    }
    if (!unitTemplate.mines.empty()) {
        unit->setMineComponent(attachMade(unit, UnitMine::create(unit)));
        // A mine lies below every other unit.
        unit->setLayer(kMineLayer);
    }
    if (!unitTemplate.minelayers.empty()) {
        unit->setMinelayerComponent(attachMade(unit, MinelayerComponent::create(unit, 0, "minelayer")));
    }
    if (!unitTemplate.mineDetectors.empty()) {
        unit->setDetectMineComponent(attachMade(unit, DetectMineComponent::create(unit, 0, "detectMine")));
    }
    // One component for each record, numbered like the attacks; one that could not be created
    // stays out of the unit's transform list.
    for (size_t index = 0; index < unitTemplate.transforms.size(); ++index) {
        if (TransformComponent* transform = attachMade(
                unit, TransformComponent::create(unit, 0, "transform", static_cast<int32_t>(index)))) {
            unit->addTransformComponent(transform);
        }
    }
    if (!unitTemplate.mineClearers.empty()) {
        unit->setDisarmMineComponent(attachMade(unit, DisarmMineComponent::create(unit, 0, "disarmMine")));
    }
    if (!unitTemplate.airplanes.empty()) {
        auto* airplane = attachNew<AirplaneComponent>(unit, 0, "airplane");
        unit->setAirplaneComponent(airplane);
        const AirplaneRecord& record = unitTemplate.airplanes.front();
        AirplaneAnimation* animation = attachMade(
            unit, AirplaneAnimation::create(unit, unitTemplate.spriteName, record.airplaneText1, record.airplaneText2,
                                            record.airplaneValue1, record.airplaneValue2, 2, "airplane_animation"));
        HexTile* tile = currentMap() ? currentMap()->getTileAt(column, row) : nullptr;
        // Without a map or a tile at the position the aircraft starts in the air; loadInto lands
        // it afterwards if it goes into a hold.
        const bool landed = tile && tile->isAirfield();
        if (airplane) {
            airplane->refillPlaneTurns();
            if (landed) {
                airplane->land();
            } else {
                airplane->takeOff();
            }
        } else {
            // With no component to land or take off, the layer is chosen here directly.
            unit->setLayer(landed ? kLowAirLayer : kFlyingLayer);
        }
        if (animation) {
            animation->setLandedImmediately(landed);
        }
    }
    attachVisualParts(unit);
    unit->setOwnerIndex(ownerIndex);
    attachMade(unit, ReorderComponent::create(unit));
    // Sent last, when the components are in place to receive it. The first parameter carries the
    // start flag, which spawnUnitWithCargo sets for the cargo it creates.
    TaskData::send(unit, kUnitCreatedTask, start ? 1 : 0, 0);
    return unit;
}

void UnitFactory::attachVisualParts(Unit* unit) {
    const UnitTemplate& unitTemplate = *UnitTemplate::getById(unit->getTemplateId());
    if (!unitTemplate.animations.empty() && !unitTemplate.animations.front().frameNames.empty()) {
        if (GenericAnimation* animation = attachMade(unit, GenericAnimation::create(unit, 0, "generic_animation"))) {
            const AnimationRecord& record = unitTemplate.animations.front();
            for (size_t i = 0; i < record.frameNames.size(); ++i) {
                // The value lists may be shorter than the name list, and missing entries count as
                // 0: with three names and one value, the second and third animations get 0.
                animation->addAnimation(record.frameNames[i], i < record.frameValues1.size() ? record.frameValues1[i] : 0,
                                    i < record.frameValues2.size() ? record.frameValues2[i] : 0);
            }
        }
    }
    attachMade(unit, HUDComponent::create(unit, 0, "hud"));
    attachMade(unit, GoldAnimation::create(unit, 0));
    attachNew<DeathSound>(unit, 0, nullptr);
    // This component decides when a dead unit leaves play, and calls back into destroyUnit for it.
    attachNew<UnitDeath>(unit, 0, "UnitDeath");
    attachMade(unit, DeathAnimation::create(unit, 2, "DeathAnimation"));
    if (UnitSelection* selection = attachNew<UnitSelection>(unit, 0, nullptr)) {
        selection->setVoices(unitTemplate.nameList);
    }
    attachMade(unit, HandleNewMapSelection::create(unit, 1));
    if (unitTemplate.canCapture) {
        attachNew<UnitCaptor>(unit, 0, "capture_captor");
    }
    if (unit->isStationarySupplier()) {
        attachMade(unit, FractionFlag::create(unit, 0, "fraction_flag"));
    }
    if (unitTemplate.canFortify) {
        attachNew<UnitFortify>(unit, 0, "fortify");
    }
    if (!unitTemplate.spriteTiles.empty()) {
        attachMade(unit, SpriteTileComponent::create(unit, 0, "spriteTile", 0));
    }
}

// createUnit dispatches no placed message itself, so this step announces the unit and its
// position. A failed creation announces nothing.
Unit* UnitFactory::spawnUnit(int32_t unitId, int32_t templateId, int32_t playerIndex, int32_t column,
                             int32_t row, int32_t squadId, const UnitPlacement* placement) {
    Unit* unit = createUnit(unitId, templateId, playerIndex, column, row, squadId, -1, false, placement);
    if (unit) {
        UnitMessage placed(kUnitPlacedEvent, column, row, unit);
        dispatch(&placed);
    }
    return unit;
}

// A transporter id of -1 puts the unit on the map; any other id has to name a unit with a hold. A
// loaded unit is announced by the loaded message instead of the placed one.
Unit* UnitFactory::spawnUnitOrLoad(int32_t unitId, int32_t templateId, int32_t playerIndex, int32_t column,
                                   int32_t row, int32_t squadId, int32_t transporterId, int32_t ownerIndex) {
    Unit* transporter = nullptr;
    if (transporterId != -1) {
        // Checked before createUnit, so a bad transporter id leaves no registered unit behind.
        transporter = Unit::getUnitById(transporterId);
        if (!transporter || !transporter->getTransportComponent()) {
            gannet::gnLogError("UnitFactory: unit %d cannot be loaded into unit %d, which holds no cargo",
                               unitId, transporterId);
            return nullptr;
        }
    }
    Unit* unit =
        createUnit(unitId, templateId, playerIndex, column, row, squadId, ownerIndex, false, nullptr);
    if (!unit) {
        return nullptr;
    }
    if (!transporter) {
        UnitMessage placed(kUnitPlacedEvent, column, row, unit);
        dispatch(&placed);
        return unit;
    }
    loadInto(transporter, unit);
    UnitInteractionMessage loaded(kUnitLoadedEvent, unit, transporter, 0);
    dispatch(&loaded);
    return unit;
}

// The cargo list is flat, an id followed by a template: 12, 3, 13, 5 means unit 12 of template 3
// and unit 13 of template 5. An unpaired last entry is ignored. Cargo shares the player, squad and
// position of its transporter. A unit without a hold is still placed, with no cargo.
Unit* UnitFactory::spawnUnitWithCargo(const std::vector<int32_t>& cargo, int32_t unitId, int32_t templateId,
                                      int32_t playerIndex, int32_t column, int32_t row, int32_t squadId) {
    Unit* unit = createUnit(unitId, templateId, playerIndex, column, row, squadId, -1, false, nullptr);
    if (!unit) {
        return nullptr;
    }
    std::vector<Unit*> made;
    if (TransportComponent* hold = unit->getTransportComponent()) {
        const size_t pairs = cargo.size() / 2;
        // At most as many pairs are read as the hold has capacity, refused ones included.
        for (size_t k = 0; k < pairs && static_cast<int32_t>(k) < hold->getCapacity(); ++k) {
            if (!hold->canTransport(cargo[2 * k + 1])) {
                continue;
            }
            if (Unit* loaded = createUnit(cargo[2 * k], cargo[2 * k + 1], playerIndex, column, row, squadId,
                                          -1, true, nullptr)) {
                made.push_back(loaded);
            }
        }
    }
    for (Unit* loaded : made) {
        loadInto(unit, loaded);
        TaskData::send(loaded, kUnitPlacedTask);
    }
    // One message names the transporter and its cargo together, in place of a placed message and a
    // loaded message for each passenger.
    UnitsMessage placed(kUnitsPlacedEvent, unit, made, column, row);
    dispatch(&placed);
    return unit;
}

// Gives the first of the facings 0, 5 and 1 in which the unit fits on the tile. Unknown templates
// and footprints below 2 give 0; a missing map or no fit gives -1, so callers test for 0 or more.
int32_t UnitFactory::findFootprintRotation(int32_t templateId, HexTile* tile) const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    if (!unitTemplate || unitTemplate->footprintSize < 2) {
        return 0;
    }
    HexMap* map = tile ? tile->getMap() : nullptr;
    if (!map) {
        return -1;
    }
    // Half the footprint without its middle tile: 3 gives 1, 5 gives 2.
    const int32_t radius = (unitTemplate->footprintSize - 1) / 2;
    // Units of another category do not block, so different categories may share a tile.
    const auto sameCategory = [&](const std::vector<Unit*>& units) {
        return std::any_of(units.begin(), units.end(), [&](const Unit* unit) {
            return unit && unit->getUnitCategory() == unitTemplate->unitCategory;
        });
    };
    for (const int32_t facing : {0, 5, 1}) {
        // The terrain test looks at the given tile alone and is the same for each facing. The
        // tiles of the line fail by being null or by holding a unit of the same category in either
        // list.
        bool fails = !terrainTakes(tile, templateId);
        for (HexTile* covered : map->getLineTiles(tile, radius, facing, true)) {
            fails = fails || !covered || sameCategory(covered->getUnits()) ||
                    sameCategory(covered->getFootprintUnits());
        }
        if (!fails) {
            return facing;
        }
    }
    return -1;
}

// Tries the start tile, then rings of growing radius, and returns the first tile that takes the
// unit, so a nearer ring wins over a farther one. Null means an unknown template, no start tile or
// map, or no room.
HexTile* UnitFactory::freeTileSearch(int32_t templateId, HexTile* start) const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    HexMap* map = start ? start->getMap() : nullptr;
    if (!unitTemplate || !map) {
        return nullptr;
    }
    const bool multiTile = unitTemplate->footprintSize > 2;
    // For small units the start tile need only be free of living units, while the ring tiles below
    // must be unoccupied and have an empty footprint list.
    if (multiTile ? findFootprintRotation(templateId, start) >= 0
                  : holdsNoLivingUnit(start) && terrainTakes(start, templateId)) {
        return start;
    }
    // Past the map's width plus height every ring lies off the map: the map has no room.
    const int32_t farthest = map->getWidth() + map->getHeight();
    for (int32_t radius = 1; radius <= farthest; ++radius) {
        const std::vector<int> ring =
            getTileRing(start->getMapPositionX(), start->getMapPositionY(), radius, 0);
        // Element 0 is skipped and the rest is read as column and row pairs. With 13 numbers, i
        // runs over 1, 3 and so on up to 11, which makes six tiles; the bound on i + 1 drops an
        // unpaired last number.
        for (size_t i = 1; i + 1 < ring.size(); i += 2) {
            HexTile* tile = map->getTileAt(ring[i], ring[i + 1]);
            // Rings near the map's edge reach past it, and those positions are passed over.
            if (!tile) {
                continue;
            }
            const bool takes = multiTile ? findFootprintRotation(templateId, tile) >= 0
                                         : !tile->isOccupied() && tile->getFootprintUnits().empty() &&
                                               terrainTakes(tile, templateId);
            if (takes) {
                return tile;
            }
        }
    }
    return nullptr;
}

Unit* UnitFactory::spawnUnitFreeTileSearch(int32_t unitId, int32_t templateId, int32_t playerIndex,
                                           int32_t column, int32_t row, int32_t squadId) {
    HexTile* start = currentMap() ? currentMap()->getTileAt(column, row) : nullptr;
    // A missing map or a start off the map needs no check of its own, because freeTileSearch
    // answers null for a null start.
    HexTile* tile = freeTileSearch(templateId, start);
    if (!tile) {
        return nullptr;
    }
    return spawnUnit(unitId, templateId, playerIndex, tile->getMapPositionX(), tile->getMapPositionY(),
                     squadId, nullptr);
}

Unit* UnitFactory::spawnUnitWithCargoFreeTileSearch(const std::vector<int32_t>& cargo, int32_t unitId,
                                                    int32_t templateId, int32_t playerIndex, int32_t column,
                                                    int32_t row, int32_t squadId) {
    HexTile* start = currentMap() ? currentMap()->getTileAt(column, row) : nullptr;
    HexTile* tile = freeTileSearch(templateId, start);
    if (!tile) {
        return nullptr;
    }
    return spawnUnitWithCargo(cargo, unitId, templateId, playerIndex, tile->getMapPositionX(),
                              tile->getMapPositionY(), squadId);
}

// May return fewer units than asked for: it stops at the first one that finds no place or cannot
// be created, and keeps those made before. The list is empty for an unknown template or when there
// is no start tile.
std::vector<Unit*> UnitFactory::spawnUnitsFreeTileSearch(int32_t count, int32_t templateId,
                                                         int32_t playerIndex, int32_t column, int32_t row,
                                                         int32_t squadId) {
    std::vector<Unit*> units;
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    HexMap* map = currentMap();
    HexTile* start = map ? map->getTileAt(column, row) : nullptr;
    if (!unitTemplate || !start) {
        return units;
    }
    for (int32_t n = 0; n < count; ++n) {
        // Read anew in each pass, since a unit spawned in the pass before may now stand here.
        Unit* host = start->getUnit();
        HexTile* tile = nullptr;
        int32_t facing = -1;
        bool intoHost = false;
        if (unitTemplate->footprintSize > 2) {
            facing = findFootprintRotation(templateId, start);
            tile = facing >= 0 ? start : freeTileSearch(templateId, start);
            if (tile && tile != start) {
                // freeTileSearch returns just the tile, so the facing that fits there has to be
                // worked out again.
                facing = findFootprintRotation(templateId, tile);
            }
        } else {
            TransportComponent* hold = host ? host->getTransportComponent() : nullptr;
            // Loading goes before placing on the map, and needs a host of the same player whose
            // hold takes the template and still has room. Once the hold is full, the units that
            // follow look for free tiles.
            intoHost = hold && hold->canTransport(templateId) && hold->hasFreeSpace() && host->getPlayer() &&
                       host->getPlayer()->getId() == playerIndex;
            if (intoHost || (!start->isOccupied() && terrainTakes(start, templateId))) {
                tile = start;
            } else {
                tile = freeTileSearch(templateId, start);
            }
        }
        if (!tile) {
            gannet::gnLogWarning("UnitFactory: no free tile for template %d near (%d, %d)", templateId,
                                 column, row);
            break;
        }
        // Cargo is created at -1, -1, as it takes no tile of its own; the start tile kept above
        // still serves the fog test below.
        Unit* unit = intoHost ? spawnUnitOrLoad(Unit::nextUnitId(), templateId, playerIndex, -1, -1, squadId,
                                                host->getId(), -1)
                              : spawnUnit(Unit::nextUnitId(), templateId, playerIndex,
                                          tile->getMapPositionX(), tile->getMapPositionY(), squadId, nullptr);
        if (!unit) {
            break;
        }
        // The unit starts hidden and is shown again only if its tile is not unseen or the active
        // player owns it.
        unit->setHiddenByFog(true, 0.0f);
        if (!tile->isUnseen(unit) || unit->isOwnedByActivePlayer()) {
            unit->setHiddenByFog(false, 0.5f);
        }
        TaskData::send(unit, kUnitPlacedTask);
        TaskData::send(unit, kLoadedIntoTransporterTask);
        // Still -1 for footprints of 1 or 2, which therefore keep the facing they have.
        if (facing >= 0) {
            unit->setFacing(facing);
            TaskData::send(unit, kRotationChangedTask);
        }
        units.push_back(unit);
    }
    return units;
}

// Takes a unit out of play as killed; null is ignored. Clearing the tile is left to the caller, as
// UnitDeath does with leaveTile. Passengers are only unlinked here, so UnitDeath deals with them
// through loseCargo beforehand.
void UnitFactory::destroyUnit(Unit* unit) {
    if (!unit) {
        return;
    }
    // Unregistering or a receiver may let go of another reference, and the unit is still used down
    // to cutTransportLinks.
    const gannet::GNRetained<Unit> keep(unit);
    Unit::unregisterUnit(unit->getId());
    TaskData::send(unit, kUnitRemovedTask);
    UnitMessage destroyed(kUnitKilledEvent, 0, 0, unit);
    dispatch(&destroyed);
    cutTransportLinks(unit);
    switchTouchesBackOn();
}

// Unlike destroyUnit, takes the unit off its tile itself and announces a removal instead of a
// kill. Passengers lose their link but are not unregistered.
void UnitFactory::removeUnit(Unit* unit) {
    if (!unit) {
        return;
    }
    const gannet::GNRetained<Unit> keep(unit);
    Unit::unregisterUnit(unit->getId());
    if (HexTile* tile = unit->getTile()) {
        tile->removeUnit(unit);
    }
    TaskData::send(unit, kUnitRemovedTask);
    UnitMessage removed(kUnitRemovedEvent, 0, 0, unit);
    dispatch(&removed);
    cutTransportLinks(unit);
    switchTouchesBackOn();
}

// The stored units have no id, player or position until createUnit takes them. A template that
// cannot be built adds nothing, and neither does a count of 0 or less.
void UnitFactory::prefillPool(int32_t templateId, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        Unit* unit = buildBaseUnit(templateId, nullptr);
        if (!unit) {
            continue;
        }
        mSpawnPool->addUnit(unit);
        // The pool's reference is the only one left.
        unit->release();
    }
}

} // namespace kestrelmoor
