/*
 * Keeps one quest's reported values and runs its icon and banner through the same image code. The
 * public icon and banner methods only choose a slot, an image type and a location; createImageNode
 * and setImage do the work. A request goes out when a slot's waiting list gets its first node, and
 * the answer empties that list, so the list's length doubles as the record of a request under way.
 */
#include "service/social/SocialGamingQuest.h"

#include "service/social/SocialGamingManager.h"

namespace mvutil {

namespace {

constexpr int32_t kImageTypeIcon = 1;
constexpr int32_t kImageTypeBanner = 2;

} // namespace

// A null reward forces the stored length to 0 whatever length was passed, so the length can be
// relied on without a null check. The array must come from new[], because the unique_ptr frees it
// with delete[].
SocialGamingQuest::SocialGamingQuest(const std::string& moduleId, const std::string& questId,
                                     const std::string& name, const std::string& description,
                                     const std::string& milestoneId, int64_t value1, int64_t value2,
                                     const std::string& iconLocation, const std::string& bannerLocation,
                                     int32_t state, uint64_t rewardDataLength, unsigned char* rewardData)
    : mModuleId(moduleId), mQuestId(questId), mName(name), mDescription(description),
      mMilestoneId(milestoneId), mValue1(value1), mValue2(value2), mIconLocation(iconLocation),
      mBannerLocation(bannerLocation), mState(state), mRewardDataLength(rewardData ? rewardDataLength : 0),
      mRewardData(rewardData) {}

void SocialGamingQuest::updateQuest(const std::string& name, const std::string& description,
                                    const std::string& milestoneId, int64_t value1, int64_t value2,
                                    int32_t state, uint64_t rewardDataLength, unsigned char* rewardData) {
    mName = name;
    mDescription = description;
    mMilestoneId = milestoneId;
    mValue1 = value1;
    mValue2 = value2;
    mState = state;
    // Frees the old array, so a pointer obtained earlier from getRewardData ends here. The new
    // array must not be the one already held, or it would be freed and then kept.
    mRewardData.reset(rewardData);
    mRewardDataLength = rewardData ? rewardDataLength : 0;
}

gannet::GNNode* SocialGamingQuest::createIconNode(gannet::GNNode* placeholder, gannet::GNNode* loading) {
    return createImageNode(mIcon, kImageTypeIcon, mIconLocation, placeholder, loading);
}

gannet::GNNode* SocialGamingQuest::createBannerNode(gannet::GNNode* placeholder, gannet::GNNode* loading) {
    return createImageNode(mBanner, kImageTypeBanner, mBannerLocation, placeholder, loading);
}

gannet::GNNode* SocialGamingQuest::createImageNode(mvinternal::SocialGamingImageSlot& slot, int32_t imageType,
                                                   const std::string& location, gannet::GNNode* placeholder,
                                                   gannet::GNNode* loading) {
    bool askForImage = false;
    gannet::GNNode* container = slot.createNode(placeholder, loading, location, &askForImage);
    // Only the first waiting node asks: the answer serves every node on the list.
    if (askForImage && slot.getWaitingNodeCount() == 1) {
        SocialGamingManager::sharedInstance()->requestImage(mQuestId, imageType, location, mModuleId);
    }
    return container;
}

void SocialGamingQuest::setIcon(gannet::GNTexture2D* icon) {
    setImage(mIcon, icon);
}

void SocialGamingQuest::setBanner(gannet::GNTexture2D* banner) {
    setImage(mBanner, banner);
}

void SocialGamingQuest::setImage(mvinternal::SocialGamingImageSlot& slot, gannet::GNTexture2D* image) {
    if (image) {
        slot.showImage(image);
    } else {
        slot.removeLoadingNodes();
    }
    // Needed after a failure too: a node left on the list would make the next one count as 2, and
    // createImageNode asks only at 1. It comes last because both branches above work on the
    // waiting nodes.
    slot.clearWaitingNodes();
}

} // namespace mvutil
