/*
 * Keeps the local side of one cloud save and moves its cover picture both ways: a node can be
 * rendered into a PNG in the writable folder, and a cover asked of CloudStorageManager is handed
 * to the nodes meant to show it. createCoverImageNode parks a node in the waiting list while no
 * texture is held; setCoverImage later empties that list, with a texture or with null. Both draw
 * through showCover, so early and late nodes look alike. The file name is derived from mName at
 * each use, so saving and the destructor address the same file as long as the name is unchanged.
 */
#include "service/cloud/CloudStorageSnapshot.h"

#include "gannet/base_nodes/GNNode.h"
#include "gannet/misc_nodes/GNRenderTexture.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/cloud/CloudStorageManager.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace mvutil {

CloudStorageSnapshot::CloudStorageSnapshot(std::string moduleId, std::string name, std::string description,
                                           int64_t saveValue, int64_t secondValue)
    : mModuleId(std::move(moduleId)), mName(std::move(name)), mDescription(std::move(description)),
      mSaveValue(saveValue), mSecondValue(secondValue) {
    auto* data = new GNData();
    mData = data;
    // The assignment above has retained the buffer, so this gives up only the reference that came
    // with new and leaves mData as the owner. The two steps must keep this order.
    data->release();
}

CloudStorageSnapshot::~CloudStorageSnapshot() {
    const std::string folder = gannet::GNFileUtils::sharedFileUtils()->getWritablePath();
    // With no writable folder the path would start at the file system's root, so nothing is
    // deleted then.
    if (!folder.empty()) {
        std::remove((folder + "/" + getCoverImageFileName()).c_str());
    }
}

CloudStorageSnapshot* CloudStorageSnapshot::create(const std::string& moduleId, const std::string& name,
                                                   const std::string& description, int64_t saveValue,
                                                   int64_t secondValue) {
    auto* snapshot = new CloudStorageSnapshot(moduleId, name, description, saveValue, secondValue);
    snapshot->autorelease();
    return snapshot;
}

void CloudStorageSnapshot::update(const std::string& description, int64_t saveValue, int64_t secondValue) {
    mDescription = description;
    mSaveValue = saveValue;
    mSecondValue = secondValue;
}

void CloudStorageSnapshot::setDataBytes(uint64_t size, unsigned char* bytes, bool copy) {
    setData(GNData::create(size, bytes, copy));
}

std::string CloudStorageSnapshot::getCoverImageFileName() const {
    static const std::string kPrefix = "_snapshot_";
    static const std::string kSuffix = ".png";
    // The prefix takes 10 bytes and the suffix 4, which leaves 186 of the 200 for the name. Only
    // the name is cut, so the ending stays whole.
    std::string name = mName.substr(0, kMaxCoverFileNameBytes - kPrefix.size() - kSuffix.size());
    for (char& c : name) {
        // Where char is signed, the bytes of non-ASCII characters are negative and would pass for
        // control characters; as unsigned values they are kept.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) {
            c = '_';
        }
    }
    return kPrefix + name + kSuffix;
}

void CloudStorageSnapshot::saveCoverImage(gannet::GNNode* node, int width, int height) {
    if (!node) {
        return;
    }
    const gannet::GNSize size = node->getContentSize();
    if (width == -1) {
        width = static_cast<int>(size.width);
    }
    if (height == -1) {
        height = static_cast<int>(size.height);
    }
    // 0 until the director has read the GPU's facts.
    const int limit = gannet::GNConfiguration::sharedConfiguration()->getMaxTextureSize();
    // Only -1 was replaced above, so 0 or -2 ends here, as does a node 0.5 points wide, whose
    // width was cut to 0.
    if (width < 1 || height < 1 || (limit > 0 && (width > limit || height > limit))) {
        gannet::gnLogWarning("No cover image for snapshot %s: %d x %d points cannot be drawn",
                             gannet::gnQuotedExcerpt(mName).c_str(), width, height);
        return;
    }
    // The flag is on only while drawing, so that the anchor point does not shift the picture; the
    // old value is put back even when no texture could be made.
    const bool ignoresAnchor = node->isIgnoreAnchorPointForPosition();
    node->ignoreAnchorPointForPosition(true);
    gannet::GNRenderTexture* texture =
        gannet::GNRenderTexture::create(width, height, gannet::kGNTexture2DPixelFormat_RGBA8888, 0);
    if (texture) {
        texture->beginWithClear(0, 0, 0, 0);
        node->visit();
        texture->endToLua();
        texture->saveToFile(getCoverImageFileName().c_str(), gannet::GNImage::kFmtPng);
    }
    node->ignoreAnchorPointForPosition(ignoresAnchor);
}

gannet::GNNode* CloudStorageSnapshot::createCoverImageNode(gannet::GNNode* placeholder, gannet::GNNode* indicator) {
    gannet::GNNode* node = gannet::GNNode::create();
    if (placeholder) {
        node->setContentSize(placeholder->getContentSize());
        const gannet::GNSize size = node->getContentSize();
        placeholder->setPosition(size.width / 2, size.height / 2);
        node->addChild(placeholder);
    }
    // showCover clears the placeholder just added, and the indicator is not attached at all.
    if (mCoverTexture) {
        showCover(node);
        return node;
    }
    mWaitingNodes.emplace_back(node);
    if (indicator) {
        const gannet::GNSize size = node->getContentSize();
        indicator->setPosition(size.width / 2, size.height / 2);
        node->addChild(indicator, 0, kIndicatorTag);
    }
    // The node is already in the list, so an answer given inside this call would find it too.
    if (mWaitingNodes.size() == 1) {
        CloudStorageManager::sharedInstance()->requestCoverImage(this, mModuleId);
    }
    return node;
}

void CloudStorageSnapshot::setCoverImage(gannet::GNTexture2D* texture) {
    // Taken first: a node's cleanup may reach this snapshot again.
    std::vector<gannet::GNRetained<gannet::GNNode>> waiting = std::move(mWaitingNodes);
    // An empty list makes the next node count as the first again, so after a null answer a later
    // node sends a new request.
    mWaitingNodes.clear();
    if (texture) {
        mCoverTexture = texture;
        for (const auto& node : waiting) {
            showCover(node);
        }
        return;
    }
    // Without a cover the placeholder stays. The tag is looked up first because the indicator may
    // have been null.
    for (const auto& node : waiting) {
        if (node->getChildByTag(kIndicatorTag)) {
            node->removeChildByTag(kIndicatorTag, true);
        }
    }
}

void CloudStorageSnapshot::showCover(gannet::GNNode* node) const {
    node->removeAllChildrenWithCleanup(true);
    gannet::GNSprite* sprite = gannet::GNSprite::createWithTexture(mCoverTexture);
    if (!sprite) {
        return;
    }
    const gannet::GNSize size = node->getContentSize();
    const gannet::GNSize spriteSize = sprite->getContentSize();
    // The smaller ratio fits the whole picture: a 400 x 400 sprite in a 200 x 100 node gets
    // min(0.5, 0.25) = 0.25 and shows as 100 x 100. The checks keep a zero size out of the
    // division.
    if (size.width > 0 && size.height > 0 && spriteSize.width > 0 && spriteSize.height > 0) {
        sprite->setScale(std::min(size.width / spriteSize.width, size.height / spriteSize.height));
    }
    sprite->setPosition(size.width / 2, size.height / 2);
    node->addChild(sprite);
}

} // namespace mvutil
