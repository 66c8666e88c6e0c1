#pragma once

// Holds only what its callers need so far: a quest of the social gaming service, as the service describes
// it. Main thread only.

#include "gannet/base/GNObject.h"

#include <cstdint>
#include <string>

namespace gannet {
class GNNode;
class GNSprite;
} // namespace gannet

namespace mvutil {

class SocialGamingQuest : public gannet::GNObject {
public:
    // Offered by the service and not yet accepted.
    static constexpr int32_t kStateOffered = 2;

    SocialGamingQuest(std::string identifier, std::string name, std::string description, int32_t state,
                      std::string rewardData);

    // Autoreleased.
    static SocialGamingQuest* create(const std::string& identifier, const std::string& name,
                                     const std::string& description, int32_t state, const std::string& rewardData);

    const std::string& getIdentifier() const { return mIdentifier; }
    const std::string& getName() const { return mName; }
    const std::string& getDescription() const { return mDescription; }
    int32_t getState() const { return mState; }
    // Lines of "key:value"; empty when the service sent none.
    const std::string& getRewardData() const { return mRewardData; }

    // A node of the placeholder's size holding the placeholder, over which the quest's picture goes once
    // the service has it (none without a platform side). Autoreleased; null without a placeholder.
    gannet::GNNode* createIconNode(gannet::GNSprite* placeholder, void* unused) const;

private:
    std::string mIdentifier;
    std::string mName;
    std::string mDescription;
    int32_t mState = 0;
    std::string mRewardData;
};

} // namespace mvutil
