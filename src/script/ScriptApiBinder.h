#pragma once

// Binding bodies deduced from the operation they call, for the script functions that only check, read and
// forward. The parameters give the checks and readers (an int a number, a float or double a number, a bool
// a boolean, a string a string, a vector of ints a table), the return the result (none, a number, a
// boolean). A manager method runs on the running manager, a static one or a free function as it is:
//     {"gainGold", bound<&ScriptManager::gainGold>},
//     {"displaySubtitle", bound<&ScriptManager::displaySubtitle, 5>},   // the end check at position 5
// A task command given with a callback name and as "...Ex" with a wait flag is one method taking a Launch:
//     {"moveUnit", withCallback<&ScriptManager::moveUnit>}, {"moveUnitEx", withWait<&ScriptManager::moveUnit>},
// Main thread only.

#include "src/script/ScriptApiHelpers.h"
#include "src/script/ScriptManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrelmoor {

namespace scriptbinder {

template <typename T> struct Argument;
template <> struct Argument<int32_t> {
    static constexpr GNLuaArgument check = kGNLuaNumber;
    static int32_t read(lua_State* L, int index) { return readInt(L, index); }
};
template <> struct Argument<float> {
    static constexpr GNLuaArgument check = kGNLuaNumber;
    static float read(lua_State* L, int index) { return readFloat(L, index); }
};
template <> struct Argument<double> {
    static constexpr GNLuaArgument check = kGNLuaNumber;
    static double read(lua_State* L, int index) { return readDouble(L, index); }
};
template <> struct Argument<bool> {
    static constexpr GNLuaArgument check = kGNLuaBoolean;
    static bool read(lua_State* L, int index) { return readBoolean(L, index); }
};
template <> struct Argument<std::string> {
    static constexpr GNLuaArgument check = kGNLuaString;
    static std::string read(lua_State* L, int index) { return readString(L, index); }
};
template <> struct Argument<std::vector<int32_t>> {
    static constexpr GNLuaArgument check = kGNLuaTable;
    static std::vector<int32_t> read(lua_State* L, int index) { return readIntList(L, index); }
};

template <typename Operation> struct Traits;
template <typename Result, typename... Arguments> struct Traits<Result (*)(Arguments...)> {
    using Values = std::tuple<std::decay_t<Arguments>...>;
    static constexpr bool kOnManager = false;
};
template <typename Result, typename... Arguments> struct Traits<Result (ScriptManager::*)(Arguments...)> {
    using Values = std::tuple<std::decay_t<Arguments>...>;
    static constexpr bool kOnManager = true;
};
template <typename Result, typename... Arguments> struct Traits<Result (ScriptManager::*)(Arguments...) const> {
    using Values = std::tuple<std::decay_t<Arguments>...>;
    static constexpr bool kOnManager = true;
};

// Checks the class table, the values from position 2, the arguments after them, and the end.
template <typename Values, size_t... Index, typename... After>
void check(lua_State* L, bool closedByBang, EndCheck end, std::index_sequence<Index...>, const After&... after) {
    const auto checkCall = closedByBang ? checkManagerCallClosedByBang : checkManagerCall;
    checkCall(L, {Argument<std::tuple_element_t<Index, Values>>::check..., after...}, end);
}

// Read in order, from position 2, before anything acts.
template <typename Values, size_t... Index> Values read(lua_State* L, std::index_sequence<Index...>) {
    return Values{Argument<std::tuple_element_t<Index, Values>>::read(L, static_cast<int>(2 + Index))...};
}

template <typename Result> int returnResult(lua_State* L, const Result& result) {
    if constexpr (std::is_same<Result, bool>::value) {
        return returnBoolean(L, result);
    } else {
        static_assert(std::is_arithmetic<Result>::value, "a bound operation answers nothing, a number or a boolean");
        return returnNumber(L, result);
    }
}

template <auto Operation, bool ClosedByBang, int End> int boundCall(lua_State* L) {
    using Values = typename Traits<decltype(Operation)>::Values;
    const auto indices = std::make_index_sequence<std::tuple_size<Values>::value>();
    check<Values>(L, ClosedByBang, endCheckAt(End), indices);
    const Values values = read<Values>(L, indices);
    const auto invoke = [](auto&&... arguments) {
        if constexpr (Traits<decltype(Operation)>::kOnManager) {
            return (scriptManager()->*Operation)(arguments...);
        } else {
            return Operation(arguments...);
        }
    };
    // Without a running manager a manager method is not called and the script gets nothing back.
    if constexpr (Traits<decltype(Operation)>::kOnManager) {
        if (!scriptManager()) {
            return returnNothing(L);
        }
    }
    if constexpr (std::is_void<decltype(std::apply(invoke, values))>::value) {
        std::apply(invoke, values);
        return returnNothing(L);
    } else {
        return returnResult(L, std::apply(invoke, values));
    }
}

// The values of a task command: its parameters but the Launch at the end.
template <auto Command> struct CommandValues {
    using All = typename Traits<decltype(Command)>::Values;
    static constexpr size_t kCount = std::tuple_size<All>::value - 1;
    static_assert(std::is_same<std::tuple_element_t<kCount, All>, ScriptManager::Launch>::value,
                  "a task command ends with its Launch");
    template <size_t... Index>
    static std::tuple<std::tuple_element_t<Index, All>...> of(std::index_sequence<Index...>);
    using Values = decltype(of(std::make_index_sequence<kCount>()));
};

// Checks and reads a task command's values and the one argument after them, at position 2 + kCount.
template <auto Command, typename Finish>
int launchCall(lua_State* L, const GNLuaArgument& last, const Finish& finish) {
    using Values = typename CommandValues<Command>::Values;
    constexpr size_t kCount = CommandValues<Command>::kCount;
    const auto indices = std::make_index_sequence<kCount>();
    check<Values>(L, false, kEndAfterArguments, indices, last);
    const Values values = read<Values>(L, indices);
    return finish(values, static_cast<int>(2 + kCount));
}

template <auto Command, typename Values> void runCommand(const Values& values, const ScriptManager::Launch& launch) {
    if (ScriptManager* manager = scriptManager()) {
        std::apply([&](const auto&... arguments) { (manager->*Command)(arguments..., launch); }, values);
    }
}

} // namespace scriptbinder

// A launch the script may wait for: the next launch id, taken after the checks as every launching command
// takes it.
inline ScriptManager::Launch waitLaunch(lua_State* L, bool wait) {
    ScriptManager::Launch launch;
    launch.waitId = nextLaunchId();
    launch.state = L;
    launch.wait = wait;
    return launch;
}

template <auto Operation, int End = 0> int bound(lua_State* L) {
    return scriptbinder::boundCall<Operation, false, End>(L);
}

// The task command given the name of the Lua function to call when its task ends.
template <auto Command> int withCallback(lua_State* L) {
    return scriptbinder::launchCall<Command>(L, kGNLuaString, [L](const auto& values, int position) {
        ScriptManager::Launch launch;
        launch.callbackName = readString(L, position);
        scriptbinder::runCommand<Command>(values, launch);
        return returnNothing(L);
    });
}

// The task command of the "...Ex" form: the task's launch id for the script to wait for, and whether the
// calling coroutine waits for it now.
template <auto Command> int withWait(lua_State* L) {
    return scriptbinder::launchCall<Command>(L, kGNLuaBoolean, [L](const auto& values, int position) {
        const ScriptManager::Launch launch = waitLaunch(L, readBoolean(L, position));
        scriptbinder::runCommand<Command>(values, launch);
        return returnLaunch(L, launch.waitId, launch.wait);
    });
}

// For the functions whose argument errors close with "!".
template <auto Operation, int End = 0> int boundClosedByBang(lua_State* L) {
    return scriptbinder::boundCall<Operation, true, End>(L);
}

} // namespace kestrelmoor
