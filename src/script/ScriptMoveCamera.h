#pragma once

#include "gannet/base/GNRetained.h"
#include "src/script/AbstractScriptTask.h"

#include <cstdint>
#include <string>

namespace gannet {
class GNAction;
}

namespace kestrelmoor {

class HexMap;
class ScriptManager;

// A scripted camera move: the map travels and zooms so that a tile is centred at a scale, with input
// blocked while it runs. Main thread only.
class ScriptMoveCamera : public AbstractScriptTask {
public:
    // Autoreleased; never null. Nothing runs before start.
    static ScriptMoveCamera* create(int32_t column, int32_t row, float zoom, float seconds,
                                    ScriptManager* completionTarget, Completion completion,
                                    const std::string& callbackName, int waitId, int32_t taskNumber);

    // Runs the move, unless the script manager is fast-forwarding.
    void start();
    // The map jumps to the tile and zoom; reports.
    void finishNow() override;

private:
    // The map's focus on the tile over the seconds.
    gannet::GNAction* createFocus(float seconds) const;
    void complete();

    int32_t mColumn = 0;
    int32_t mRow = 0;
    float mZoom = 1.0f;
    gannet::GNRetained<HexMap> mHexMap;
    gannet::GNRetained<gannet::GNAction> mSequence;
    // Only a move that blocked input unblocks it: the block may be another holder's.
    bool mBlockedInput = false;
};

} // namespace kestrelmoor
