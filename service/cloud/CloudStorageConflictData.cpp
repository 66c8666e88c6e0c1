/*
 * Builds a conflict and fills its two sides. Both setters go through setVersion, so the local and
 * the remote side follow the same rule for who owns the bytes.
 */
#include "service/cloud/CloudStorageConflictData.h"

#include <utility>

namespace mvutil {

CloudStorageConflictData::CloudStorageConflictData(std::string identifier) : mIdentifier(std::move(identifier)) {}

CloudStorageConflictData* CloudStorageConflictData::create(const std::string& identifier) {
    auto* conflict = new CloudStorageConflictData(identifier);
    // The caller gets no reference of its own and must retain the conflict to keep it.
    conflict->autorelease();
    return conflict;
}

void CloudStorageConflictData::setLocal(const std::string& description, int64_t saveValue, int64_t secondValue,
                                        uint64_t size, unsigned char* bytes) {
    setVersion(mLocal, description, saveValue, secondValue, size, bytes);
}

void CloudStorageConflictData::setRemote(const std::string& description, int64_t saveValue, int64_t secondValue,
                                         uint64_t size, unsigned char* bytes) {
    setVersion(mRemote, description, saveValue, secondValue, size, bytes);
}

void CloudStorageConflictData::setVersion(Version& version, const std::string& description, int64_t saveValue,
                                          int64_t secondValue, uint64_t size, unsigned char* bytes) {
    version.description = description;
    version.saveValue = saveValue;
    version.secondValue = secondValue;
    // Dropped first, so that a side set again without bytes does not keep its former data.
    version.data.reset();
    if (size > 0 && bytes) {
        version.data = GNData::create(size, bytes, false);
    }
}

} // namespace mvutil
