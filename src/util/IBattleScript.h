#pragma once

// What the folders below the scripts ask of the battle's mission script, which answers it, so that they
// need not include it. Main thread only.

namespace kestrelmoor {

class IBattleScript {
public:
    // True only while a fast-forward runs: animations then end at once.
    virtual bool isScriptRunning() const = 0;
    // Finishes every running wait and task at once.
    virtual void fastForward() = 0;
    // Told by the recorder while it plays a recorded turn back: what the script starts meanwhile is part
    // of that turn, so it is played again, not played now.
    virtual void setPlayingBack(bool playingBack) = 0;
    virtual bool isPlayingBack() const = 0;

    // The battle's script; null while none runs.
    static IBattleScript* current();
    static void setCurrent(IBattleScript* script);

protected:
    ~IBattleScript() = default;
};

} // namespace kestrelmoor
