#pragma once

#include "gannet/base/GNObject.h"
#include "src/level/TriggerData.h"
#include "src/object/GameSingleton.h"
#include "src/script/TriggerSaveRecord.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrelmoor {

// The trigger types of the mission scripts, by their code.
enum TriggerType : int {
    kEnterTileTrigger = 0,
    kUnitDestroyedTrigger = 1,
    kUnitCapturedTrigger = 2,
    kUnitOccupiedTrigger = 3,
    kTurnStartTrigger = 4,
    kTurnEndTrigger = 5,
    kGameStartTrigger = 6,
    kUnitSelectedTrigger = 7,
    kUnitDeselectedTrigger = 8,
    kUnitSuppliedTrigger = 9,
    kUnitInstantSuppliedTrigger = 10,
    kInteractionButtonSelectedTrigger = 11,
    kInteractionButtonDeselectedTrigger = 12,
    kTileSelectedTrigger = 13,
    kTileDeselectedTrigger = 14,
    kUnitHasAttackedTrigger = 15,
    kUnitUnloadedTrigger = 16,
    kMovedToTileTrigger = 17,
    kUnitSightedTrigger = 18,
    kGameResumeTrigger = 19,
    kControllerConnectedTrigger = 20,
    kControllerDisconnectedTrigger = 21,
    kControllerButtonPressedTrigger = 22,
    kControllerButtonReleasedTrigger = 23,
    kControllerSelectedTileTrigger = 24,
    kControllerDeselectedTileTrigger = 25,
    kBunkerClearedTrigger = 26,
    kUnitBySonarDetectedTrigger = 27,
    kMineDisamedTrigger = 28,
    kMineDetectedTrigger = 29,
    kMineTriggeredTrigger = 30,
    kAiCalculationTrigger = 31,
    kUnitPurchasedTrigger = 32,
    kOrderDefendRetreatTrigger = 33,
    kOrderDefendSupportTrigger = 34,
    kSquadDestroyedTrigger = 35,
    kUnitRotatedTrigger = 36,
    kInteractionTileSelectedTrigger = 37,
    kUnitCreatedTrigger = 38,
    kUnitMovedTrigger = 39,
    kTransformedTrigger = 40,
};

// The mission triggers of the running battle: the level's own, then those the script adds, in insertion
// order. Removals asked for while a message is being matched wait until the outermost pass ends, so a pass
// never meets a deleted record. Main thread only.
class TriggerManager : public gannet::GNObject, public GameSingleton<TriggerManager> {
public:
    // Deletes the manager and every record it holds.
    static void purge() { purgeSharedInstance(); }
    ~TriggerManager() override;

    // The list becomes a copy of the level's triggers (none for an unknown level). True.
    bool initFromLevel(int32_t levelId);
    // Takes ownership; null is ignored.
    void push(TriggerData* trigger);
    // One MovedToTile record for each tile within the radius of the centre, the centre first; none for a
    // radius below 1.
    void addMovedToTileTrigger(int32_t column, int32_t row, int32_t playerId, int32_t squadId, int32_t radius,
                               bool stopsUnit, const std::string& callbackName, const std::string& triggerName);
    // Every record of the name; "" removes nothing.
    void removeTrigger(const std::string& triggerName);
    void removeAllTriggers();
    // The records as they are now, for one matching pass.
    std::vector<TriggerData*> getTriggers() const;
    void beginMatching();
    void endMatching();
    int32_t getLevelId() const { return mLevelId; }

    void save(const SaveWriteContext& context) const;
    // False, the list empty, when the block does not check out.
    bool load(const SaveReadContext& context);
    void getSaveData(TriggerSaveRecord* record) const;
    // The list becomes the record's (removals pending in a pass are left as they are).
    void applySaveData(const TriggerSaveRecord& record);

private:
    friend class GameSingleton<TriggerManager>;
    TriggerManager() = default;

    int32_t mLevelId = 0;
    int32_t mMatchingDepth = 0;
    std::vector<std::unique_ptr<TriggerData>> mTriggers;
    std::vector<std::string> mPendingRemovals;
};

} // namespace kestrelmoor
