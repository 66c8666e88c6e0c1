#pragma once

// Bindings made from a class's getters and setters: one template body per accessor, checked like every
// binding (the self of the class's script type, the value, nothing more). A row reads
//     {"getSpeed", gnLuaGetter<GNParticleSystem, &GNParticleSystem::getSpeed>}
// with the class's script type named once by GN_LUA_SCRIPT_TYPE(GNParticleSystem). Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/script_support/lua/GNLuaBinding.h"

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace gannet {

// The script type name of a class.
template <typename T> struct GNLuaScriptType;

#define GN_LUA_SCRIPT_TYPE(Class)                                                                            \
    template <> struct GNLuaScriptType<Class> {                                                              \
        static constexpr const char* name = #Class;                                                          \
    }

// Values: pushed as Lua numbers, booleans or new points and sizes that Lua collects.
inline void gnLuaPushValue(lua_State* L, float value) {
    lua_pushnumber(L, value);
}
inline void gnLuaPushValue(lua_State* L, double value) {
    lua_pushnumber(L, value);
}
inline void gnLuaPushValue(lua_State* L, int value) {
    lua_pushinteger(L, value);
}
inline void gnLuaPushValue(lua_State* L, unsigned int value) {
    lua_pushnumber(L, value);
}
inline void gnLuaPushValue(lua_State* L, uint8_t value) {
    lua_pushinteger(L, value);
}
inline void gnLuaPushValue(lua_State* L, bool value) {
    lua_pushboolean(L, value);
}
void gnLuaPushValue(lua_State* L, const GNPoint& value);
void gnLuaPushValue(lua_State* L, const GNSize& value);

// How a value of the type is checked and read.
template <typename T> GNLuaArgument gnLuaArgumentFor() {
    if constexpr (std::is_same<T, bool>::value) {
        return kGNLuaBoolean;
    } else if constexpr (std::is_same<T, GNPoint>::value) {
        return gnLuaNonNilObject("GNPoint");
    } else if constexpr (std::is_same<T, GNSize>::value) {
        return gnLuaNonNilObject("const GNSize");
    } else {
        static_assert(std::is_arithmetic<T>::value, "a number, a boolean, a point or a size");
        return kGNLuaNumber;
    }
}
template <typename T> T gnLuaReadValue(lua_State* L, int index) {
    if constexpr (std::is_same<T, bool>::value) {
        return lua_toboolean(L, index) != 0;
    } else if constexpr (std::is_same<T, GNPoint>::value || std::is_same<T, GNSize>::value) {
        return *gnLuaToObject<T>(L, index);
    } else if constexpr (std::is_same<T, int>::value) {
        return gnLuaNumberToInt(lua_tonumber(L, index));
    } else if constexpr (std::is_same<T, unsigned int>::value) {
        return gnLuaNumberToUnsigned(lua_tonumber(L, index));
    } else if constexpr (std::is_same<T, uint8_t>::value) {
        const unsigned int number = gnLuaNumberToUnsigned(lua_tonumber(L, index));
        return static_cast<uint8_t>(number > 255 ? 255 : number);
    } else {
        return static_cast<T>(lua_tonumber(L, index));
    }
}

namespace luaaccessors {
template <typename Method> struct SetterValue;
template <typename Class, typename Argument> struct SetterValue<void (Class::*)(Argument)> {
    using type = std::decay_t<Argument>;
};

template <typename Function> struct Creator;
template <typename Result, typename... Arguments> struct Creator<Result* (*)(Arguments...)> {
    template <typename Object, auto Create, size_t... Index>
    static int call(lua_State* L, const char* name, std::index_sequence<Index...>) {
        gnLuaCheckArguments(L, name,
                            {gnLuaClassTable(GNLuaScriptType<Object>::name), gnLuaArgumentFor<std::decay_t<Arguments>>()...});
        // Read in order before the engine runs.
        const std::tuple<std::decay_t<Arguments>...> values{gnLuaReadValue<std::decay_t<Arguments>>(L, 2 + Index)...};
        gnLuaPushObject(L, Create(std::get<Index>(values)...), GNLuaScriptType<Object>::name);
        return 1;
    }
    static constexpr size_t count = sizeof...(Arguments);
};
} // namespace luaaccessors

// A creator called on the class table with numbers, booleans, points and sizes; the new object (or nil).
template <typename Object, auto Create> int gnLuaCreator(lua_State* L) {
    using Traits = luaaccessors::Creator<decltype(Create)>;
    return Traits::template call<Object, Create>(L, gnLuaFunctionName(L), std::make_index_sequence<Traits::count>());
}

template <typename Object, auto Getter> int gnLuaGetter(lua_State* L) {
    const char* name = gnLuaFunctionName(L);
    gnLuaCheckArguments(L, name, {gnLuaObject(GNLuaScriptType<Object>::name)});
    Object* self = gnLuaCheckSelf<Object>(L, name);
    gnLuaPushValue(L, (self->*Getter)());
    return 1;
}

template <typename Object, auto Setter> int gnLuaSetter(lua_State* L) {
    using Value = typename luaaccessors::SetterValue<decltype(Setter)>::type;
    const char* name = gnLuaFunctionName(L);
    gnLuaCheckArguments(L, name, {gnLuaObject(GNLuaScriptType<Object>::name), gnLuaArgumentFor<Value>()});
    Object* self = gnLuaCheckSelf<Object>(L, name);
    const Value value = gnLuaReadValue<Value>(L, 2);
    (self->*Setter)(value);
    return 0;
}

// A method without arguments and without result.
template <typename Object, auto Method> int gnLuaAction(lua_State* L) {
    const char* name = gnLuaFunctionName(L);
    gnLuaCheckArguments(L, name, {gnLuaObject(GNLuaScriptType<Object>::name)});
    (gnLuaCheckSelf<Object>(L, name)->*Method)();
    return 0;
}

} // namespace gannet
