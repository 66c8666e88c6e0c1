#pragma once

#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kestrelmoor {

// One mission as the battle save holds it.
struct ScriptMissionSaveRecord {
    // A mission keeps no more text parameters than its one-byte count can say.
    static constexpr size_t kMostTextParameters = 127;

    int32_t id = -1;
    int32_t status = 0;
    int32_t progress = 0;
    int32_t maxProgress = -1;
    int32_t xp = 0;
    bool primary = false;
    std::string textKey;
    // Written only when the key is empty.
    std::string text;
    std::map<std::string, std::string> textParameters;

    // Status, progress and maximum are held to the widths of their fields (no wrapping), the parameters to
    // the first kMostTextParameters in key order.
    void write(const SaveWriteContext& context) const;
    // False when the stream fails or a count or text does not check out; a repeated parameter key keeps
    // its first value.
    bool read(const SaveReadContext& context);
};

// The mission manager's block of the battle save, as plain data: the medal reward and the missions in
// ascending id.
struct MissionSaveRecord {
    int32_t medalReward = -1;
    std::vector<ScriptMissionSaveRecord> missions;

    void write(const SaveWriteContext& context) const;
    // False, the record empty, when the stream fails or a mission does not check out.
    bool read(const SaveReadContext& context);
};

} // namespace kestrelmoor
