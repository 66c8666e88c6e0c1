#pragma once

// Holds only what its callers need so far: one named save in a cloud-storage module, with its description,
// two platform values, its bytes and an open conflict when there is one. Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "service/cloud/CloudStorageConflictData.h"
#include "service/data/GNData.h"

#include <cstdint>
#include <string>

namespace mvutil {

class CloudStorageSnapshot : public gannet::GNObject {
public:
    // The data starts as an empty buffer; there is no conflict.
    CloudStorageSnapshot(std::string moduleId, std::string name, std::string description, int64_t saveValue,
                         int64_t secondValue);

    // Autoreleased.
    static CloudStorageSnapshot* create(const std::string& moduleId, const std::string& name,
                                        const std::string& description, int64_t saveValue, int64_t secondValue);

    const std::string& getModuleId() const { return mModuleId; }
    std::string getName() const { return mName; }
    std::string getDescription() const { return mDescription; }
    void setDescription(const std::string& description) { mDescription = description; }
    // Sent back to the platform with every save.
    int64_t getSaveValue() const { return mSaveValue; }
    void setSaveValue(int64_t saveValue) { mSaveValue = saveValue; }
    // Given by the platform; never sent back.
    int64_t getSecondValue() const { return mSecondValue; }

    GNData* getData() const { return mData; }
    // Retains the new buffer and releases the old one.
    void setData(GNData* data) { mData = data; }

    // Null when there is no conflict.
    CloudStorageConflictData* getConflictData() const { return mConflictData; }
    void setConflictData(CloudStorageConflictData* conflictData) { mConflictData = conflictData; }

private:
    std::string mModuleId;
    std::string mName;
    std::string mDescription;
    int64_t mSaveValue;
    int64_t mSecondValue;
    gannet::GNRetained<GNData> mData;
    gannet::GNRetained<CloudStorageConflictData> mConflictData;
};

} // namespace mvutil
