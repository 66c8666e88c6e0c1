#pragma once

#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kestrelmoor {

// The mission script's block of the battle save, as plain data: the values the script stored and, in
// saves before version 3, the players' deferred calls.
struct ScriptSaveRecord {
    // From this version on the players keep their deferred calls themselves.
    static constexpr int32_t kFirstVersionWithoutDeferredCalls = 3;

    // A key read twice keeps its first value.
    std::map<std::string, int32_t> storedValues;
    // (Lua function, index in "player.list"), in file order; older versions only.
    std::vector<std::pair<std::string, int32_t>> deferredCalls;

    void write(const SaveWriteContext& context) const;
    // False, the record empty, when the stream fails or an entry does not check out (a key too long, a
    // function name that is no identifier, more entries than the file holds).
    bool read(const SaveReadContext& context);
};

} // namespace kestrelmoor
