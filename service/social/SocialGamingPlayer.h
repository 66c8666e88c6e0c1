#pragma once

// A player the social gaming service has reported, with the picture nodes made for it. Main thread only.

#include "gannet/base/GNObject.h"
#include "service/social/SocialGamingImageSlot.h"

#include <string>

namespace gannet {
class GNNode;
class GNTexture2D;
} // namespace gannet

namespace mvutil {

class SocialGamingPlayer : public gannet::GNObject {
public:
    SocialGamingPlayer() = default;

    // Autoreleased.
    static SocialGamingPlayer* create(const std::string& playerId, const std::string& name,
                                      const std::string& pictureLocation);
    bool init(const std::string& playerId, const std::string& name, const std::string& pictureLocation);

    const std::string& getPlayerId() const { return mPlayerId; }
    // Shown as plain text only: it comes from the game service's stored data.
    const std::string& getName() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    const std::string& getPictureLocation() const { return mPictureLocation; }

    // A container showing the picture, or the placeholder (and loading node) until it arrives. The picture
    // is asked for once, on the first node made while it is missing. Autoreleased.
    gannet::GNNode* createPictureNode(gannet::GNNode* placeholder, gannet::GNNode* loading,
                                      const std::string& moduleId);
    // The service's answer: a picture goes into every node made so far; none (a failed load) only takes
    // their loading nodes away, and the picture is never asked for again.
    void setPicture(gannet::GNTexture2D* picture);

    gannet::GNTexture2D* getPicture() const { return mPicture.getImage(); }
    bool isPictureRequested() const { return mPictureRequested; }

private:
    std::string mPlayerId;
    std::string mName;
    std::string mPictureLocation;
    mvinternal::SocialGamingImageSlot mPicture;
    bool mPictureRequested = false;
};

} // namespace mvutil
