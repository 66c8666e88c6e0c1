#pragma once

// One image of a social gaming record (a player's picture, a quest's icon or banner): the image once
// loaded and the container nodes made before it arrived. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/textures/GNTexture2D.h"

#include <string>
#include <vector>

namespace mvinternal {

class SocialGamingImageSlot {
public:
    // The child tag of the loading node, which a failed load removes.
    static constexpr int kLoadingNodeTag = 1;

    SocialGamingImageSlot();
    ~SocialGamingImageSlot();
    SocialGamingImageSlot(const SocialGamingImageSlot&) = delete;
    SocialGamingImageSlot& operator=(const SocialGamingImageSlot&) = delete;

    // A container of the placeholder's size holding the placeholder; with the image loaded it shows the
    // image at once, otherwise it joins the waiting list and, when the location is known, gets the loading
    // node and answers true in askForImage. Autoreleased; null only when no node can be made.
    gannet::GNNode* createNode(gannet::GNNode* placeholder, gannet::GNNode* loading,
                               const std::string& location, bool* askForImage);
    // Replaces the kept image and shows it in every waiting node (they stay on the list).
    void showImage(gannet::GNTexture2D* image);
    // Takes the loading node out of every waiting node.
    void removeLoadingNodes();
    void clearWaitingNodes() { mWaitingNodes.clear(); }

    gannet::GNTexture2D* getImage() const { return mImage.get(); }
    size_t getWaitingNodeCount() const { return mWaitingNodes.size(); }

    // Empties the container and adds a sprite of the image, scaled to fit a container that has a size.
    static void fitImage(gannet::GNNode* container, gannet::GNTexture2D* image);

private:
    gannet::GNRetained<gannet::GNTexture2D> mImage;
    std::vector<gannet::GNRetained<gannet::GNNode>> mWaitingNodes;
};

} // namespace mvinternal
