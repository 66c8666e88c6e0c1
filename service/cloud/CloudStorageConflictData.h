#pragma once

// The open conflict between the device's and the cloud's version of a snapshot, known by the identifier
// the platform gave it: both versions' descriptions, values and bytes. Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "service/data/GNData.h"

#include <cstdint>
#include <string>

namespace mvutil {

class CloudStorageConflictData : public gannet::GNObject {
public:
    // Empty descriptions, zero values, no data.
    explicit CloudStorageConflictData(std::string identifier);

    // Autoreleased.
    static CloudStorageConflictData* create(const std::string& identifier);

    const std::string& getIdentifier() const { return mIdentifier; }

    std::string getLocalDescription() const { return mLocal.description; }
    int64_t getLocalSaveValue() const { return mLocal.saveValue; }
    int64_t getLocalSecondValue() const { return mLocal.secondValue; }
    // Null when the version has no bytes.
    GNData* getLocalData() const { return mLocal.data; }
    std::string getRemoteDescription() const { return mRemote.description; }
    int64_t getRemoteSaveValue() const { return mRemote.saveValue; }
    int64_t getRemoteSecondValue() const { return mRemote.secondValue; }
    GNData* getRemoteData() const { return mRemote.data; }

    // Replaces the version. With size and bytes both set the buffer takes the bytes over (they must come
    // from new unsigned char[]); otherwise the version has no data and the bytes stay the caller's.
    void setLocal(const std::string& description, int64_t saveValue, int64_t secondValue, uint64_t size,
                  unsigned char* bytes);
    void setRemote(const std::string& description, int64_t saveValue, int64_t secondValue, uint64_t size,
                   unsigned char* bytes);

private:
    struct Version {
        std::string description;
        int64_t saveValue = 0;
        int64_t secondValue = 0;
        gannet::GNRetained<GNData> data;
    };
    static void setVersion(Version& version, const std::string& description, int64_t saveValue,
                           int64_t secondValue, uint64_t size, unsigned char* bytes);

    std::string mIdentifier;
    Version mLocal;
    Version mRemote;
};

} // namespace mvutil
