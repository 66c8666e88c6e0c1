#pragma once

// The type ids by which mission scripts (tasks 125 and 126) and the battle save address a unit's
// components: one name per value, set by the constructor of each component class that has one. A
// component class that gets a type id takes its line here.

#include <cstdint>

namespace kestrelmoor {

// The type id of every other component: scripts cannot address it and the save skips it.
constexpr int32_t kNoComponentTypeId = -1;
constexpr int32_t kUnitRotationTypeId = 0;
constexpr int32_t kUnitMovementTypeId = 1;
constexpr int32_t kAttackHandlerTypeId = 2;
// Every attack; its id is the attack's index in the unit's template.
constexpr int32_t kAttackTypeId = 3;
constexpr int32_t kDealerTypeId = 4;
constexpr int32_t kUnitCaptorTypeId = 5;
constexpr int32_t kSupplyTypeId = 6;
constexpr int32_t kUnitSupplierTypeId = 7;
constexpr int32_t kUnitSupplyableTypeId = 8;
constexpr int32_t kUnitFortifyTypeId = 9;
constexpr int32_t kUnitCamouflageTypeId = 10;
constexpr int32_t kMinelayerTypeId = 11;
constexpr int32_t kDisarmMineTypeId = 12;
constexpr int32_t kDetectMineTypeId = 13;
constexpr int32_t kBuilderTypeId = 14;
constexpr int32_t kHudTypeId = 15;
// Every transformation; its id is the transformation's index in the unit's template.
constexpr int32_t kTransformTypeId = 16;

} // namespace kestrelmoor
