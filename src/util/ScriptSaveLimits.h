#pragma once

// What the scripting blocks of a battle save may hold. Match files come from the other device, so every
// name and text read there is held to these before anything is built from it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrelmoor {

// A Lua function name read from a save: the script calls it by name, so it is a plain identifier.
constexpr size_t kMostFunctionNameBytes = 255;
// Any other text of the scripting blocks (trigger names, stored-value keys, mission texts).
constexpr int32_t kMostScriptTextBytes = 4096;

// An identifier of at most kMostFunctionNameBytes characters; "" passes (a call of it only fails).
inline bool isSavedFunctionName(const std::string& name) {
    if (name.size() > kMostFunctionNameBytes) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

} // namespace kestrelmoor
