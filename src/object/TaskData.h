#pragma once

// Tasks: requests and notices sent to the components of one game object (GameObject::sendTask), never
// queued or broadcast. Handlers tell the class by the task id. Main thread only.

#include "gannet/base/GNRetained.h"
#include "src/object/GameObject.h"
#include "src/object/InteractingUnits.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class Component;
struct UnitSaveData;

class TaskData {
public:
    // Some senders carry float bit patterns in the two parameters.
    explicit TaskData(int32_t id, int32_t param1 = 0, int32_t param2 = 0)
        : mId(id), mParam1(param1), mParam2(param2) {}
    virtual ~TaskData() = default;

    int32_t getId() const { return mId; }
    int32_t getParam1() const { return mParam1; }
    int32_t getParam2() const { return mParam2; }

private:
    int32_t mId;
    int32_t mParam1;
    int32_t mParam2;
};

class TaskData3 : public TaskData {
public:
    TaskData3(int32_t id, int32_t param1, int32_t param2, int32_t value3)
        : TaskData(id, param1, param2), mValue3(value3) {}

    int32_t getValue3() const { return mValue3; }

private:
    int32_t mValue3;
};

class TaskData4 : public TaskData3 {
public:
    TaskData4(int32_t id, int32_t param1, int32_t param2, int32_t value3, int32_t value4)
        : TaskData3(id, param1, param2, value3), mValue4(value4) {}

    int32_t getValue4() const { return mValue4; }

private:
    int32_t mValue4;
};

// Retains the object (null allowed).
class ObjectTaskData : public TaskData {
public:
    ObjectTaskData(int32_t id, GameObject* object) : TaskData(id), mObject(object) {}

    GameObject* getObject() const { return mObject; }

private:
    gannet::GNRetained<GameObject> mObject;
};

// The component is not retained.
class ComponentTaskData : public TaskData {
public:
    ComponentTaskData(int32_t id, Component* component) : TaskData(id), mComponent(component) {}

    Component* getComponent() const { return mComponent; }

private:
    Component* mComponent;
};

// The unit is not retained.
class UnitTaskData : public TaskData {
public:
    UnitTaskData(int32_t id, GameObject* unit, int32_t param1 = 0, int32_t param2 = 0)
        : TaskData(id, param1, param2), mUnit(unit) {}

    GameObject* getUnit() const { return mUnit; }

private:
    GameObject* mUnit;
};

// Carries the unit's save record (not owned) for its components to fill or read.
class UnitSorageTaskData : public TaskData {
public:
    UnitSorageTaskData(int32_t id, UnitSaveData* saveData) : TaskData(id), mSaveData(saveData) {}

    UnitSaveData* getSaveData() const { return mSaveData; }

private:
    UnitSaveData* mSaveData;
};

class ZoomTaskData : public TaskData {
public:
    ZoomTaskData(int32_t id, int32_t param1, int32_t param2, float value)
        : TaskData(id, param1, param2), mValue(value) {}

    float getValue() const { return mValue; }

private:
    float mValue;
};

// Retains both units (null allowed).
class UnitInteractionTaskData : public TaskData, public InteractingUnits {
public:
    UnitInteractionTaskData(int32_t id, GameObject* unit, GameObject* target, int32_t param1 = 0,
                            int32_t param2 = 0)
        : TaskData(id, param1, param2), InteractingUnits(unit, target) {}
};

// The target tile is in column and row; param1 and param2 stay 0.
class TargetedUnitInteractionTaskData : public UnitInteractionTaskData {
public:
    TargetedUnitInteractionTaskData(int32_t id, GameObject* unit, GameObject* target, int32_t column, int32_t row)
        : UnitInteractionTaskData(id, unit, target), mColumn(column), mRow(row) {}

    int32_t getColumn() const { return mColumn; }
    int32_t getRow() const { return mRow; }

private:
    int32_t mColumn;
    int32_t mRow;
};

// An attack (or counter attack) of the unit on the target unit.
class CombatTaskData : public UnitInteractionTaskData {
public:
    CombatTaskData(int32_t id, GameObject* attacker, GameObject* target, bool counterAttack, bool secondFlag,
                   int32_t param1 = 0, int32_t param2 = 0)
        : UnitInteractionTaskData(id, attacker, target, param1, param2), mSecondFlag(secondFlag),
          mCounterAttack(counterAttack) {}

    bool isCounterAttack() const { return mCounterAttack; }
    bool getSecondFlag() const { return mSecondFlag; }

private:
    bool mSecondFlag;
    bool mCounterAttack;
};

// Neither the attacker nor the targets are retained; the target list is copied.
class AoeCombatTaskData : public TaskData {
public:
    AoeCombatTaskData(int32_t id, GameObject* attacker, const std::vector<GameObject*>& targets, bool firstFlag,
                      bool secondFlag)
        : TaskData(id), mFirstFlag(firstFlag), mSecondFlag(secondFlag), mAttacker(attacker), mTargets(targets) {}

    bool getFirstFlag() const { return mFirstFlag; }
    bool getSecondFlag() const { return mSecondFlag; }
    GameObject* getAttacker() const { return mAttacker; }
    std::vector<GameObject*> getTargets() const { return mTargets; }

private:
    bool mFirstFlag;
    bool mSecondFlag;
    GameObject* mAttacker;
    std::vector<GameObject*> mTargets;
};

} // namespace kestrelmoor
