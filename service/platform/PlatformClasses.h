#pragma once

// The platform's class lookup by name: the service's platform classes create backend objects from the
// class names the module registry gives. Backend layers register their classes under those names at
// start-up. Main thread only.

#include "service/platform/PlatformBackend.h"

#include <functional>
#include <memory>
#include <string>

namespace mvinternal {

class PlatformClasses {
public:
    // Null when the backend refuses its data (a required item is missing).
    using Factory =
        std::function<std::shared_ptr<PlatformBackend>(const std::string& moduleId, const PlatformBackendData& data)>;

    // The first registration of a name wins.
    static void registerClass(const std::string& className, Factory factory);
    static bool hasClass(const std::string& className);
    // Null for an unknown class name or a refused creation.
    static std::shared_ptr<PlatformBackend> createObject(const std::string& className, const std::string& moduleId,
                                                         const PlatformBackendData& data);
};

} // namespace mvinternal
