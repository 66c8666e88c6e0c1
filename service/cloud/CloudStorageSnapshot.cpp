#include "service/cloud/CloudStorageSnapshot.h"

#include <utility>

namespace mvutil {

CloudStorageSnapshot::CloudStorageSnapshot(std::string moduleId, std::string name, std::string description,
                                           int64_t saveValue, int64_t secondValue)
    : mModuleId(std::move(moduleId)), mName(std::move(name)), mDescription(std::move(description)),
      mSaveValue(saveValue), mSecondValue(secondValue) {
    auto* data = new GNData();
    mData = data;
    data->release();
}

CloudStorageSnapshot* CloudStorageSnapshot::create(const std::string& moduleId, const std::string& name,
                                                   const std::string& description, int64_t saveValue,
                                                   int64_t secondValue) {
    auto* snapshot = new CloudStorageSnapshot(moduleId, name, description, saveValue, secondValue);
    snapshot->autorelease();
    return snapshot;
}

} // namespace mvutil
