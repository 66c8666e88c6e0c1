#pragma once

namespace gannet {

// A parameter queued for the next function the Lua engine runs in a coroutine: 0 int, 1 float, 2 string,
// 3 engine object.
class LuaParameter {
public:
    explicit LuaParameter(int parameterType) : type(parameterType) {}
    virtual ~LuaParameter() = default;

    int type;
};

} // namespace gannet
