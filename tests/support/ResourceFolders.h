#pragma once

#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <string>

namespace kmtest {

// Points the file lookup at a fresh temporary resource folder and writable folder while it lives; the
// lookup singleton is recreated on both ends so that no cached path leaks between tests.
class ResourceFolders {
public:
    ResourceFolders() {
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(resources.path());
        gannet::gnSetWritableRootPath(writable.path());
    }
    ~ResourceFolders() {
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath("");
        gannet::gnSetWritableRootPath("");
    }
    ResourceFolders(const ResourceFolders&) = delete;
    ResourceFolders& operator=(const ResourceFolders&) = delete;

    // Writes a resource, making the folders on the way; returns its full path.
    std::string addResource(const std::string& name, const std::string& content = "x") const {
        std::filesystem::create_directories(std::filesystem::path(resources.path(name)).parent_path());
        return resources.write(name, content);
    }
    std::string resourcePath(const std::string& name) const { return resources.path(name); }
    std::string writablePath(const std::string& name) const { return writable.path(name); }

    TemporaryFolder resources;
    TemporaryFolder writable;
};

} // namespace kmtest
