#pragma once

// The battle scene's save: takes a running battle into a BattleSaveRecord, builds a battle from a record
// that checked out, and writes a battle to its file. The scene's entry points (saveGame, writeSave,
// loadFromStream) go through it. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

class GameScene;
struct BattleSaveRecord;
struct UnitSaveData;

class BattleSave {
public:
    // The scene is not retained: a BattleSave lives only as long as one call of the scene.
    explicit BattleSave(GameScene* scene);

    // The battle as it is, to be written with the version; the online players' names are left out.
    void getSaveData(int32_t version, BattleSaveRecord* record) const;
    // Builds the battle in the (fresh) scene from the record and starts it as a restored battle. False when
    // the players do not check out with the online match or a part of the battle cannot be made.
    bool applySaveData(const BattleSaveRecord& record, bool showAi);
    // Writes the battle with the version to the file, through a temporary file in its folder; false, with
    // the error logged and the old file kept, when it cannot. size (may be null): the bytes written.
    bool writeFile(const std::string& path, int32_t version, int32_t* size) const;
    // The unit section into the running battle's map: the registry reset, every unit spawned and restored,
    // then the loads rebuilt. False when a unit cannot be made.
    static bool loadUnits(const std::vector<UnitSaveData>& records, int32_t unitIdCounter);

private:
    bool restorePlayers(const BattleSaveRecord& record);
    bool restoreUnits(const BattleSaveRecord& record);

    void restoreDisabledComponents(const BattleSaveRecord& record);

    GameScene* mScene;
};

} // namespace kestrelmoor
