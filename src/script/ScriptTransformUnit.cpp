/*
 * Orders a unit to transform and waits for the message of that change. The tile is settled first,
 * since the caller may leave it open with a negative column or row. The unit id and the index are
 * kept as numbers, because they are what the end message is compared with.
 */
#include "src/script/ScriptTransformUnit.h"

#include "src/map/HexMap.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData4.h"
#include "src/units/TransformComponent.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

ScriptTransformUnit* ScriptTransformUnit::create(int32_t unitId, int32_t column, int32_t row,
                                                 int32_t transformationIndex, ScriptManager* completionTarget,
                                                 PairCompletion completion, const std::string& callbackName,
                                                 int waitId) {
    return gannet::gnCreateAutoreleased<ScriptTransformUnit>([&](ScriptTransformUnit* task) {
        task->initTask(completionTarget, callbackName, waitId);
        task->setReport(completion, unitId, transformationIndex);
        return task->init(unitId, column, row, transformationIndex);
    });
}

bool ScriptTransformUnit::init(int32_t unitId, int32_t column, int32_t row, int32_t transformationIndex) {
    mUnit = holdUnit(unitId);
    // Null for an unknown unit as well as for an index the unit does not have, so the one test
    // below covers both.
    const TransformComponent* transformation =
        mUnit ? mUnit->getTransformComponent(transformationIndex) : nullptr;
    if (!transformation) {
        return false;
    }
    mUnitId = unitId;
    mTransformationIndex = transformationIndex;
    // Both coordinates are replaced even if only one is negative: (-1, 7) for a unit at (4, 2)
    // becomes (4, 2).
    if ((column < 0 || row < 0) && !transformation->needsTargetTile()) {
        column = mUnit->getColumn();
        row = mUnit->getRow();
    }
    listenFor(kTransformedEvent);
    TaskData4 transform(kTransformTask, column, row, transformationIndex, -1);
    mUnit->sendTask(&transform);
    return true;
}

bool ScriptTransformUnit::isCompletedBy(Message* message) {
    // The transformed unit is a new one: the message names the old one by id.
    return message->getId() == kTransformedEvent && message->getParam2() == mUnitId &&
           message->getParam1() == mTransformationIndex;
}

} // namespace kestrelmoor
