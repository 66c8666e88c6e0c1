#pragma once

#include "gannet/base/GNRetained.h"
#include "src/players/AiOrdersSaveRecord.h"
#include "src/players/AiSquadsSaveRecord.h"
#include "src/players/Player.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class AiData;
class Order;
class SquadLeaderComponent;

// The side the computer plays: it keeps its units in squads, each led by the unit that holds the squad's
// orders, keeps its memory of the enemy up to date, and plays its turn in three scheduled steps: the
// mission script looks at every squad (message 126), every squad acts within a processor-time budget per
// frame (message 128 after each), and the turn ends. Main thread only.
class AiPlayer : public Player {
public:
    // Autoreleased; null on failure.
    static AiPlayer* create(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY,
                            bool levelFlag);
    // From its record of a battle save; null on failure.
    static AiPlayer* createFromSaveData(const PlayerSaveRecord& record);
    ~AiPlayer() override;

    bool init(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY, bool levelFlag);
    bool initFromSaveData(const PlayerSaveRecord& record);

    bool isComputer() const override { return true; }
    bool isHuman() const override { return false; }
    void onGameEvent(Message* message) override;

    AiData* getAiData() const { return mAiData.get(); }
    // Null for an unknown squad.
    Unit* getSquadLeader(int32_t squadId) const;
    // The leader of the merged squad; null when either squad is unknown.
    Unit* mergeSquads(int32_t fromSquad, int32_t intoSquad);
    bool isGameOver() const { return mGameOver; }

    // The order and squad records of the battle save; the squads themselves are rebuilt as the saved
    // units are placed, before the records are applied.
    using Player::getSaveData;
    void getSaveData(AiOrdersSaveRecord* record) const;
    void getSaveData(AiSquadsSaveRecord* record) const;
    // Orders of squads that no longer exist are dropped.
    void applySaveData(const AiOrdersSaveRecord& record);
    void applySaveData(const AiSquadsSaveRecord& record);

    // The battle is left: steps still scheduled would play on in no battle and keep it alive.
    void unscheduleSteps();

private:
    bool setUpComputer();
    // Its turn runs and the battle goes on.
    bool isPlaying() const { return mTurnRunning && !mGameOver; }
    void addToSquad(Unit* unit);
    // force: a captured unit, whose owner changed already.
    void removeFromSquad(Unit* unit, bool force);
    void handOverSquad(Unit* oldLeader, SquadLeaderComponent* oldComponent, Unit* successor);
    void refreshEnemyMemory();
    void planningStep(float dt);
    void actingStep(float dt);
    void endingStep(float dt);
    // The first squad at or after the cursor; false at the table's end.
    bool squadAtCursor(int32_t* squadId, Unit** leader) const;
    void moveCursorPast(int32_t squadId);
    void moveCursorToFirst();

    gannet::GNRetained<AiData> mAiData;
    bool mGameOver = false;
    // From the start of its turn (message 6) until it handed the turn on (message 9).
    bool mTurnRunning = false;
    // The cursor stands on the first squad whose id is not below it.
    int32_t mCursor = 0;
    bool mCursorAtEnd = false;
    // The squad whose step the budget cut off in the last frame; it goes on where it stopped.
    bool mInterrupted = false;
    int32_t mInterruptedSquad = 0;
};

// Empties the computer opponent's tables that mission scripts fill; a new battle starts without them.
void resetAiScriptTables();

} // namespace kestrelmoor
