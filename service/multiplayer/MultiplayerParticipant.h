#pragma once

// A participant of a turn-based match as a multiplayer backend reports it, with the player's avatar and
// the nodes that wait to show it. Created only by the manager. Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"

#include <string>
#include <vector>

namespace gannet {
class GNNode;
class GNTexture2D;
} // namespace gannet

namespace mvutil {

class MultiplayerParticipant : public gannet::GNObject {
public:
    // A new record with one reference (not autoreleased), without an avatar yet.
    static MultiplayerParticipant* create(const std::string& moduleId, const std::string& matchId,
                                          const std::string& playerId, const std::string& displayName,
                                          const std::string& avatarReference);
    bool init(const std::string& moduleId, const std::string& matchId, const std::string& playerId,
              const std::string& displayName, const std::string& avatarReference);

    const std::string& getModuleId() const { return mModuleId; }
    const std::string& getMatchId() const { return mMatchId; }
    // The backend's id of the player, the same in every match.
    const std::string& getPlayerId() const { return mPlayerId; }
    const std::string& getDisplayName() const { return mDisplayName; }
    const std::string& getAvatarReference() const { return mAvatarReference; }

    // Autoreleased: the avatar scaled into the size node's size, or the size node (and the placeholder)
    // until the avatar arrives; the first node made without an avatar asks the backend for it.
    gannet::GNNode* createAvatarNode(gannet::GNNode* sizeNode, gannet::GNNode* placeholder, bool flag);
    // Shows the texture in every waiting node; kept only when some node waits.
    void setAvatarTexture(gannet::GNTexture2D* texture);
    gannet::GNTexture2D* getAvatarTexture() const { return mAvatarTexture.get(); }
    bool isAvatarRequested() const { return mAvatarRequested; }

private:
    std::string mMatchId;
    std::string mModuleId;
    std::string mPlayerId;
    std::string mDisplayName;
    std::string mAvatarReference;
    std::vector<gannet::GNRetained<gannet::GNNode>> mWaitingAvatarNodes;
    gannet::GNRetained<gannet::GNTexture2D> mAvatarTexture;
    bool mAvatarRequested = false;
};

} // namespace mvutil
