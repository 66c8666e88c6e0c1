#pragma once

// The limits a Lua state's scripts run under: its allocator, which refuses to grow the state past a memory
// cap while a call from the game runs (Lua raises its memory error), and an instruction-count hook that
// ends a call from the game once it has run past its instructions, or at once when the program was asked
// to stop. Each outermost call from the game (a chunk, a handler, a coroutine resume) gets the whole
// instruction budget; calls nested in it share it. The state's own work outside such calls (the game
// pushing values, closing the state) is never refused. Main thread only.

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace gannet {

class GNLuaBudget {
public:
    // Bytes the whole state may hold while a script runs.
    static constexpr size_t kMemoryLimit = size_t{64} << 20;
    // Instructions between two looks of the hook.
    static constexpr int kInstructionsPerLook = 1000;
    // Looks a call from the game may take: some 40 million instructions, a few hundred milliseconds.
    static constexpr int64_t kLooksPerCall = 40000;

    GNLuaBudget() = default;
    GNLuaBudget(const GNLuaBudget&) = delete;
    GNLuaBudget& operator=(const GNLuaBudget&) = delete;

    // Said after Lua's memory error, which says nothing of the cap.
    static constexpr const char* kMemoryErrorNote = " (the state holds the most memory a script may use)";
    // "source:line: " of the innermost running script function of the coroutine (a failed one still holds
    // its frames); "" when none runs.
    static std::string scriptPosition(lua_State* L);

    // A state allocating through this budget, with its hook set (coroutines made later inherit it);
    // null when Lua cannot make one. The budget must outlive the state.
    lua_State* newState();
    // The budget of a state made by newState; null for any other.
    static GNLuaBudget* of(lua_State* L);

    // Brackets a call from the game into the state.
    class Call {
    public:
        explicit Call(GNLuaBudget* budget);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        GNLuaBudget* mBudget;
    };

    // Outside calls, with more than half the memory limit held: a full collection, so that what a failed
    // call left behind does not fail the next one before the collector has caught up.
    void collectIfFull();

    bool isRunning() const { return mDepth > 0; }
    size_t bytesInUse() const { return mBytesInUse; }
    // Whether the running call has spent its instructions (or was stopped).
    bool isSpent() const { return mSpent; }
    // The limits, smaller for tests; the memory limit counts the whole state.
    void setMemoryLimit(size_t bytes) { mMemoryLimit = bytes; }
    void setLooksPerCall(int64_t looks) { mLooksPerCall = looks; }

private:
    static void* allocate(void* userData, void* block, size_t oldSize, size_t newSize);
    static void look(lua_State* L, lua_Debug* debug);

    lua_State* mState = nullptr;
    size_t mBytesInUse = 0;
    size_t mMemoryLimit = kMemoryLimit;
    int64_t mLooksPerCall = kLooksPerCall;
    int64_t mLooks = 0;
    int mDepth = 0;
    bool mSpent = false;
};

} // namespace gannet
