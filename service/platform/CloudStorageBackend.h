#pragma once

// What a platform-side cloud-storage backend answers, besides setup and dispose; it answers only through
// the fire operations of CloudStorageManagerPlatform. Created by class name through PlatformClasses.
// Called on the main thread.

#include "service/platform/PlatformBackend.h"

#include <cstdint>
#include <string>

namespace mvinternal {

class CloudStorageBackend : public PlatformBackend {
public:
    using PlatformBackend::PlatformBackend;

    virtual void login() = 0;
    virtual void logout() = 0;
    virtual bool isCloudStorageAvailable() = 0;
    virtual void showSnapshots(const std::string& title, bool first, bool second) = 0;
    virtual void loadSnapshots(bool flag) = 0;
    virtual void openSnapshot(const std::string& name, bool create) = 0;
    virtual void saveSnapshot(const std::string& name, const std::string& description, int64_t saveValue,
                              const PlatformData& data) = 0;
    virtual void deleteSnapshot(const std::string& name) = 0;
    virtual void resolveSnapshotConflict(const std::string& name, const std::string& conflictId,
                                         const std::string& description, int64_t saveValue,
                                         const PlatformData& data) = 0;
    virtual void requestCoverImage(const std::string& name) = 0;
};

} // namespace mvinternal
