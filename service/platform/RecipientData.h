/*
 * Carries a recipient's identifier, a status number and a consumed flag; the setters overwrite
 * them without a check.
 */
#pragma once

// One recipient of a platform-side friend request.

#include <cstdint>
#include <string>

namespace mvinternal {

class RecipientData {
public:
    const std::string& recipientId() const { return mRecipientId; }
    void setRecipientId(const std::string& recipientId) { mRecipientId = recipientId; }
    uint64_t status() const { return mStatus; }
    void setStatus(uint64_t status) { mStatus = status; }
    bool consumed() const { return mConsumed; }
    void setConsumed(bool consumed) { mConsumed = consumed; }

private:
    std::string mRecipientId;
    // The class gives the number no meaning and no range; a new recipient starts at 0.
    uint64_t mStatus = 0;
    bool mConsumed = false;
};

} // namespace mvinternal
