#pragma once

// Messages: broadcasts through the game event dispatcher to every receiver registered for the id. A
// message dispatched at once belongs to its sender; a queued one is deleted by the dispatcher after its
// delivery. Receivers tell the class by the id (and a checked down-cast) and ignore other classes. Main
// thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/GameObject.h"
#include "src/object/InteractingUnits.h"
#include "src/players/Player.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class ScriptMission;

class Message {
public:
    Message(int32_t id, int32_t param1, int32_t param2) : mId(id), mParam1(param1), mParam2(param2) {}
    virtual ~Message() = default;

    int32_t getId() const { return mId; }
    int32_t getParam1() const { return mParam1; }
    int32_t getParam2() const { return mParam2; }

private:
    int32_t mId;
    int32_t mParam1;
    int32_t mParam2;
};

// Retains the object (null allowed).
class MessageEx : public Message {
public:
    MessageEx(int32_t id, int32_t param1, int32_t param2, gannet::GNObject* object)
        : Message(id, param1, param2), mObject(object) {}

    gannet::GNObject* getObject() const { return mObject; }

private:
    gannet::GNRetained<gannet::GNObject> mObject;
};

// Retains the unit (null allowed).
class UnitMessage : public Message {
public:
    UnitMessage(int32_t id, int32_t param1, int32_t param2, GameObject* unit) : Message(id, param1, param2), mUnit(unit) {}

    GameObject* getUnit() const { return mUnit; }

private:
    gannet::GNRetained<GameObject> mUnit;
};

// Retains the player (null allowed).
class PlayerMessage : public Message {
public:
    PlayerMessage(int32_t id, int32_t param1, int32_t param2, Player* player)
        : Message(id, param1, param2), mPlayer(player) {}

    Player* getPlayer() const { return mPlayer; }

private:
    gannet::GNRetained<Player> mPlayer;
};

// Retains both players (null allowed).
class TwoPlayerMessage : public Message {
public:
    TwoPlayerMessage(int32_t id, int32_t param1, int32_t param2, Player* first, Player* second)
        : Message(id, param1, param2), mFirst(first), mSecond(second) {}

    Player* getFirstPlayer() const { return mFirst; }
    Player* getSecondPlayer() const { return mSecond; }

private:
    gannet::GNRetained<Player> mFirst;
    gannet::GNRetained<Player> mSecond;
};

// Retains both units (null allowed); param1 and param2 are 0.
class UnitInteractionMessage : public Message, public InteractingUnits {
public:
    UnitInteractionMessage(int32_t id, GameObject* unit, GameObject* target, int32_t value)
        : Message(id, 0, 0), InteractingUnits(unit, target), mValue(value) {}

    int32_t getValue() const { return mValue; }

private:
    int32_t mValue;
};

// The target tile is in column and row; param1 and param2 are 0.
class TargetedUnitInteractionMessage : public UnitInteractionMessage {
public:
    TargetedUnitInteractionMessage(int32_t id, GameObject* unit, GameObject* target, int32_t column, int32_t row,
                                   int32_t value)
        : UnitInteractionMessage(id, unit, target, value), mColumn(column), mRow(row) {}

    int32_t getColumn() const { return mColumn; }
    int32_t getRow() const { return mRow; }

private:
    int32_t mColumn;
    int32_t mRow;
};

// The mission is not retained; param1 and param2 are 0.
class MissionMessage : public Message {
public:
    MissionMessage(int32_t id, ScriptMission* mission) : Message(id, 0, 0), mMission(mission) {}

    ScriptMission* getMission() const { return mMission; }

private:
    ScriptMission* mMission;
};

// The sender gives param1 the unit's template, param2 the template it turns into and value 0 the id of
// its transform component.
class TransformMessage : public UnitMessage {
public:
    TransformMessage(int32_t id, int32_t param1, int32_t param2, int32_t value0, int32_t value1, int32_t value2,
                     int32_t value3, GameObject* unit)
        : UnitMessage(id, param1, param2, unit), mValues{value0, value1, value2, value3} {}

    // Index 0 to 3; 0 after an assertion for any other.
    int32_t getValue(int index) const;

private:
    int32_t mValues[4];
};

// Nothing is retained; the targets are copied.
class AoeCombatMessage : public Message {
public:
    AoeCombatMessage(int32_t id, GameObject* attacker, const std::vector<GameObject*>& targets,
                     GameObject* secondObject, int32_t param1 = 0, int32_t param2 = 0)
        : Message(id, param1, param2), mAttacker(attacker), mSecondObject(secondObject), mTargets(targets) {}

    GameObject* getAttacker() const { return mAttacker; }
    // May be null.
    GameObject* getSecondObject() const { return mSecondObject; }
    std::vector<GameObject*> getTargets() const { return mTargets; }

private:
    GameObject* mAttacker;
    GameObject* mSecondObject;
    std::vector<GameObject*> mTargets;
};

// A decision step of the computer player: the kind (its squad id), the current object and a list, none
// retained; the list is copied.
class AiCallbackMessage : public Message {
public:
    AiCallbackMessage(int32_t id, int32_t kind, gannet::GNObject* object, const std::vector<gannet::GNObject*>& objects,
                      int32_t param1 = 0, int32_t param2 = 0)
        : Message(id, param1, param2), mKind(kind), mObject(object), mObjects(objects) {}

    int32_t getKind() const { return mKind; }
    gannet::GNObject* getObject() const { return mObject; }
    std::vector<gannet::GNObject*> getObjects() const { return mObjects; }

private:
    int32_t mKind;
    gannet::GNObject* mObject;
    std::vector<gannet::GNObject*> mObjects;
};

// Nothing is retained; the units are copied.
class UnitsMessage : public Message {
public:
    UnitsMessage(int32_t id, GameObject* unit, const std::vector<GameObject*>& units, int32_t param1, int32_t param2)
        : Message(id, param1, param2), mUnit(unit), mUnits(units) {}

    GameObject* getUnit() const { return mUnit; }
    std::vector<GameObject*> getUnits() const { return mUnits; }

private:
    GameObject* mUnit;
    std::vector<GameObject*> mUnits;
};

// Retains the builder and what it built (null allowed); param1 and param2 are 0.
class BuildMessage : public Message {
public:
    BuildMessage(int32_t id, GameObject* builder, GameObject* built, bool flag, int32_t value)
        : Message(id, 0, 0), mBuilder(builder), mBuilt(built), mFlag(flag), mValue(value) {}

    GameObject* getBuilder() const { return mBuilder; }
    GameObject* getBuilt() const { return mBuilt; }
    bool getFlag() const { return mFlag; }
    int32_t getValue() const { return mValue; }

private:
    gannet::GNRetained<GameObject> mBuilder;
    gannet::GNRetained<GameObject> mBuilt;
    bool mFlag;
    int32_t mValue;
};

} // namespace kestrelmoor
