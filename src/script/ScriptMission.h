#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>
#include <string>

namespace kestrelmoor {

// One mission of the battle's script; holds only what its callers need so far: id, rank, text, status
// and active flag. Main thread only.
class ScriptMission : public gannet::GNObject {
public:
    static constexpr int32_t kHidden = 0;
    static constexpr int32_t kFailed = 2;
    static constexpr int32_t kCompleted = 3;

    // Autoreleased.
    static ScriptMission* create(int32_t id, bool primary, const std::string& text, int32_t status);

    int32_t getId() const { return mId; }
    bool isPrimary() const { return mPrimary; }
    const std::string& getText() const { return mText; }
    int32_t getStatus() const { return mStatus; }
    // Dispatches the mission message 32 with this mission.
    void setStatus(int32_t status);
    bool isActive() const { return mActive; }
    void setActive(bool active) { mActive = active; }

private:
    int32_t mId = 0;
    bool mPrimary = false;
    bool mActive = true;
    int32_t mStatus = 1;
    std::string mText;
};

} // namespace kestrelmoor
