/*
 * Builds a player's picture nodes from one image slot and holds back repeated picture requests.
 * createPictureNode lets the slot make the container and report whether an image is needed, and
 * mPictureRequested then decides whether the manager is called. The answer arrives in setPicture,
 * which fills the nodes or strips their loading nodes.
 */
#include "service/social/SocialGamingPlayer.h"

#include "service/social/SocialGamingManager.h"

namespace mvutil {

namespace {

constexpr int32_t kImageTypePicture = 0;

} // namespace

SocialGamingPlayer* SocialGamingPlayer::create(const std::string& playerId, const std::string& name,
                                               const std::string& pictureLocation) {
    auto* player = new SocialGamingPlayer();
    player->init(playerId, name, pictureLocation);
    player->autorelease();
    return player;
}

bool SocialGamingPlayer::init(const std::string& playerId, const std::string& name,
                              const std::string& pictureLocation) {
    mPlayerId = playerId;
    mName = name;
    mPictureLocation = pictureLocation;
    return true;
}

gannet::GNNode* SocialGamingPlayer::createPictureNode(gannet::GNNode* placeholder, gannet::GNNode* loading,
                                                      const std::string& moduleId) {
    bool askForImage = false;
    gannet::GNNode* container = mPicture.createNode(placeholder, loading, mPictureLocation, &askForImage);
    if (askForImage && !mPictureRequested) {
        // Set before the call: if the answer came inside requestImage, setting it afterwards would
        // overwrite the false that setPicture stores.
        mPictureRequested = true;
        SocialGamingManager::sharedInstance()->requestImage(mPlayerId, kImageTypePicture, mPictureLocation,
                                                            moduleId);
    }
    return container;
}

void SocialGamingPlayer::setPicture(gannet::GNTexture2D* picture) {
    if (!picture) {
        // The flag stays true on this path, which is what keeps later nodes from asking again.
        mPicture.removeLoadingNodes();
        return;
    }
    if (mPicture.getWaitingNodeCount() == 0) {
        return;
    }
    mPicture.showImage(picture);
    mPictureRequested = false;
}

} // namespace mvutil
