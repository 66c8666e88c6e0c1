#pragma once

// The expansion-file service's platform class "ExpansionFileManager", beyond the four operations every
// platform class has (PlatformServiceClass): the check, handed to the module's backend on the platform's
// main queue, and its answer. Main thread; the fire operation from any thread.

#include <string>

namespace mvinternal {

class ExpansionFileManagerPlatform {
public:
    static void checkForExpansionFiles(const std::string& moduleId);
    // Native message 0 with the one text.
    static void fireOnExpansionFileAvailable(const std::string& moduleId, const std::string& value);
};

} // namespace mvinternal
