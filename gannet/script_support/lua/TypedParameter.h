/*
 * Carries one int, float or string to the Lua engine, with the type number in the base class
 * worked out from T at compile time.
 */
#pragma once

#include "gannet/script_support/lua/LuaParameter.h"

#include <string>
#include <type_traits>
#include <utility>

namespace gannet {

// A queued int (type 0), float (1) or string (2).
template <typename T> class TypedParameter : public LuaParameter {
    // Without this check another T, such as double, would end up with type 2, the string tag.
    static_assert(std::is_same<T, int>::value || std::is_same<T, float>::value ||
                      std::is_same<T, std::string>::value,
                  "a queued parameter is an int, a float or a string");

public:
    explicit TypedParameter(T parameterValue)
        : LuaParameter(std::is_same<T, int>::value ? 0 : std::is_same<T, float>::value ? 1 : 2),
          value(std::move(parameterValue)) {}

    T value;
};

} // namespace gannet
