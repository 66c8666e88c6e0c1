#include "gannet/script_support/lua/GNLuaBudget.h"

#include "gannet/platform/GNStopRequest.h"
#include "gannet/support/GNLog.h"

#include <cstdlib>

namespace gannet {

namespace {

// Outside a protected call an error ends the program: say why first.
int reportPanic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    gnLogError("Lua: unprotected error: %s", message ? message : "(not a string)");
    return 0;
}

} // namespace

std::string GNLuaBudget::scriptPosition(lua_State* L) {
    lua_Debug where;
    for (int level = 0; lua_getstack(L, level, &where); ++level) {
        if (lua_getinfo(L, "Sl", &where) && where.currentline > 0) {
            return std::string(where.short_src) + ":" + std::to_string(where.currentline) + ": ";
        }
    }
    return std::string();
}

lua_State* GNLuaBudget::newState() {
    lua_State* L = lua_newstate(allocate, this);
    if (!L) {
        return nullptr;
    }
    mState = L;
    lua_atpanic(L, reportPanic);
    lua_sethook(L, look, LUA_MASKCOUNT, kInstructionsPerLook);
    return L;
}

GNLuaBudget* GNLuaBudget::of(lua_State* L) {
    void* userData = nullptr;
    return lua_getallocf(L, &userData) == allocate ? static_cast<GNLuaBudget*>(userData) : nullptr;
}

GNLuaBudget::Call::Call(GNLuaBudget* budget) : mBudget(budget) {
    if (mBudget && mBudget->mDepth++ == 0) {
        mBudget->mLooks = 0;
        mBudget->mSpent = false;
    }
}

GNLuaBudget::Call::~Call() {
    if (mBudget) {
        --mBudget->mDepth;
        mBudget->collectIfFull();
    }
}

void GNLuaBudget::collectIfFull() {
    if (mDepth == 0 && mState && mBytesInUse > mMemoryLimit / 2) {
        lua_gc(mState, LUA_GCCOLLECT, 0);
    }
}

// Shrinking never fails; growing fails past the limit only while a script runs, since the game's own
// pushes outside protected calls cannot take an error.
void* GNLuaBudget::allocate(void* userData, void* block, size_t oldSize, size_t newSize) {
    auto* budget = static_cast<GNLuaBudget*>(userData);
    const size_t held = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        budget->mBytesInUse -= held;
        return nullptr;
    }
    if (newSize > held && budget->mDepth > 0 && budget->mBytesInUse + (newSize - held) > budget->mMemoryLimit) {
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown) {
        budget->mBytesInUse = budget->mBytesInUse - held + newSize;
    }
    return grown;
}

// Once spent, every instruction of the call fails, so that the script's own protected calls cannot keep it
// running; a coroutine left that way looks every thousand instructions again in its next call.
void GNLuaBudget::look(lua_State* L, lua_Debug* debug) {
    (void)debug;
    GNLuaBudget* budget = of(L);
    if (!budget || budget->mDepth == 0) {
        return;
    }
    if (!budget->mSpent && lua_gethookcount(L) == 1) {
        lua_sethook(L, look, LUA_MASKCOUNT, kInstructionsPerLook);
    }
    const bool stopped = gnStopRequested();
    if (!budget->mSpent && !stopped && ++budget->mLooks <= budget->mLooksPerCall) {
        return;
    }
    budget->mSpent = true;
    lua_sethook(L, look, LUA_MASKCOUNT, 1);
    const std::string message =
        scriptPosition(L) + (stopped ? "ended: the program is stopping" : "ran past its instruction budget");
    lua_pushlstring(L, message.data(), message.size());
    lua_error(L);
}

} // namespace gannet
