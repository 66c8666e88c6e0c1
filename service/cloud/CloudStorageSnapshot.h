#pragma once

// One named save in a cloud-storage module: its description, two platform values, its bytes, an open
// conflict when there is one, and its cover image with the nodes that wait for it. Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "service/cloud/CloudStorageConflictData.h"
#include "service/data/GNData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gannet {
class GNNode;
class GNTexture2D;
} // namespace gannet

namespace mvutil {

class CloudStorageSnapshot : public gannet::GNObject {
public:
    // The data starts as an empty buffer; there is no conflict and no cover.
    CloudStorageSnapshot(std::string moduleId, std::string name, std::string description, int64_t saveValue,
                         int64_t secondValue);
    // Deletes the cover image file from the writable folder (a missing one is no error).
    ~CloudStorageSnapshot() override;

    // Autoreleased.
    static CloudStorageSnapshot* create(const std::string& moduleId, const std::string& name,
                                        const std::string& description, int64_t saveValue, int64_t secondValue);

    const std::string& getModuleId() const { return mModuleId; }
    std::string getName() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    std::string getDescription() const { return mDescription; }
    void setDescription(const std::string& description) { mDescription = description; }
    // Sent back to the platform with every save.
    int64_t getSaveValue() const { return mSaveValue; }
    void setSaveValue(int64_t saveValue) { mSaveValue = saveValue; }
    // Given by the platform; never sent back.
    int64_t getSecondValue() const { return mSecondValue; }
    // When the platform describes the snapshot again.
    using GNObject::update;
    void update(const std::string& description, int64_t saveValue, int64_t secondValue);

    GNData* getData() const { return mData; }
    // Retains the new buffer and releases the old one.
    void setData(GNData* data) { mData = data; }
    // A new buffer of the bytes: copied with copy set, else taken over (they must come from new[]).
    void setDataBytes(uint64_t size, unsigned char* bytes, bool copy);

    // Null when there is no conflict.
    CloudStorageConflictData* getConflictData() const { return mConflictData; }
    void setConflictData(CloudStorageConflictData* conflictData) { mConflictData = conflictData; }

    // "_snapshot_<name>.png" as one plain name of at most kMaxCoverFileNameBytes: the name comes from the
    // backend, so slashes, backslashes, NUL and control characters become "_".
    std::string getCoverImageFileName() const;
    static constexpr size_t kMaxCoverFileNameBytes = 200;
    // Renders the node into the cover image file of the writable folder; -1 takes the node's own width or
    // height. A size under one point or over the texture limit writes nothing and logs why.
    void saveCoverImage(gannet::GNNode* node, int width, int height);
    // A node that shows the cover image: at once when it is here, else the placeholder and the indicator
    // (tag 1) until it arrives. Only the first node waiting asks the service for it. Autoreleased.
    gannet::GNNode* createCoverImageNode(gannet::GNNode* placeholder, gannet::GNNode* indicator);
    // The cover image, or null when it could not be had: the waiting nodes show it, or drop their
    // indicators, and wait no longer.
    void setCoverImage(gannet::GNTexture2D* texture);
    gannet::GNTexture2D* getCoverImage() const { return mCoverTexture; }

    static constexpr int kIndicatorTag = 1;

private:
    // Replaces the node's children by a sprite of the cover, scaled to fit and centred.
    void showCover(gannet::GNNode* node) const;

    std::string mModuleId;
    std::string mName;
    std::string mDescription;
    int64_t mSaveValue;
    int64_t mSecondValue;
    gannet::GNRetained<GNData> mData;
    gannet::GNRetained<CloudStorageConflictData> mConflictData;
    gannet::GNRetained<gannet::GNTexture2D> mCoverTexture;
    std::vector<gannet::GNRetained<gannet::GNNode>> mWaitingNodes;
};

} // namespace mvutil
