#pragma once

// A quest the social gaming service has reported, kept in its module's connector, with the icon and
// banner nodes made for it. Main thread only.

#include "gannet/base/GNObject.h"
#include "service/social/SocialGamingImageSlot.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gannet {
class GNNode;
class GNTexture2D;
} // namespace gannet

namespace mvutil {

class SocialGamingQuest : public gannet::GNObject {
public:
    // Offered by the service and not yet accepted.
    static constexpr int32_t kStateOffered = 2;

    // Takes over the reward data (an array, may be null).
    SocialGamingQuest(const std::string& moduleId, const std::string& questId, const std::string& name,
                      const std::string& description, const std::string& milestoneId, int64_t value1,
                      int64_t value2, const std::string& iconLocation, const std::string& bannerLocation,
                      int32_t state, uint64_t rewardDataLength, unsigned char* rewardData);

    // A later report of the same quest: everything but the module, the identifier and the image locations
    // is replaced; the old reward data are freed.
    void updateQuest(const std::string& name, const std::string& description, const std::string& milestoneId,
                     int64_t value1, int64_t value2, int32_t state, uint64_t rewardDataLength,
                     unsigned char* rewardData);

    const std::string& getModuleId() const { return mModuleId; }
    const std::string& getIdentifier() const { return mQuestId; }
    const std::string& getName() const { return mName; }
    const std::string& getDescription() const { return mDescription; }
    const std::string& getMilestoneId() const { return mMilestoneId; }
    int64_t getValue1() const { return mValue1; }
    int64_t getValue2() const { return mValue2; }
    const std::string& getIconLocation() const { return mIconLocation; }
    const std::string& getBannerLocation() const { return mBannerLocation; }
    // The quest's number as the service reports it: kStateOffered for a quest not yet accepted.
    int32_t getState() const { return mState; }
    // The reward's bytes as the service sent them; null with length 0 when it sent none.
    const unsigned char* getRewardData() const { return mRewardData.get(); }
    uint64_t getRewardDataLength() const { return mRewardDataLength; }

    // Containers showing the icon or banner, or the placeholder (and loading node) until it arrives; the
    // first node made while the image is missing asks the service for it. Autoreleased.
    gannet::GNNode* createIconNode(gannet::GNNode* placeholder, gannet::GNNode* loading);
    gannet::GNNode* createBannerNode(gannet::GNNode* placeholder, gannet::GNNode* loading);
    // The service's answers: an image goes into every waiting node; none (a failed load) takes their
    // loading nodes away, and the next node asks again.
    void setIcon(gannet::GNTexture2D* icon);
    void setBanner(gannet::GNTexture2D* banner);

    gannet::GNTexture2D* getIcon() const { return mIcon.getImage(); }
    gannet::GNTexture2D* getBanner() const { return mBanner.getImage(); }

private:
    gannet::GNNode* createImageNode(mvinternal::SocialGamingImageSlot& slot, int32_t imageType,
                                    const std::string& location, gannet::GNNode* placeholder,
                                    gannet::GNNode* loading);
    static void setImage(mvinternal::SocialGamingImageSlot& slot, gannet::GNTexture2D* image);

    std::string mModuleId;
    std::string mQuestId;
    std::string mName;
    std::string mDescription;
    std::string mMilestoneId;
    int64_t mValue1;
    int64_t mValue2;
    std::string mIconLocation;
    std::string mBannerLocation;
    int32_t mState;
    uint64_t mRewardDataLength;
    std::unique_ptr<unsigned char[]> mRewardData;
    mvinternal::SocialGamingImageSlot mIcon;
    mvinternal::SocialGamingImageSlot mBanner;
};

} // namespace mvutil
