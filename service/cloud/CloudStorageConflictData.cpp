#include "service/cloud/CloudStorageConflictData.h"

#include <utility>

namespace mvutil {

CloudStorageConflictData::CloudStorageConflictData(std::string identifier) : mIdentifier(std::move(identifier)) {}

CloudStorageConflictData* CloudStorageConflictData::create(const std::string& identifier) {
    auto* conflict = new CloudStorageConflictData(identifier);
    conflict->autorelease();
    return conflict;
}

} // namespace mvutil
