#pragma once

// How a connector reaches the platform side of its module: the bridge kind and, for a bridge to a backend
// object of this platform, the four class operations of the service's platform class. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

namespace mvinternal {

struct ConnectorBridge {
    // A bridge of kind 1 to the platform class named like the service's manager ("AdManager").
    static ConnectorBridge toPlatformClass(const std::string& serviceName);

    // Backends of another platform's runtime, and of a managed runtime: values only in this build.
    static constexpr int32_t kKindForeign = 0;
    static constexpr int32_t kKindNative = 1;
    static constexpr int32_t kKindManaged = 2;
    // No platform side: dummy, meta-configuration and in-library connectors.
    static constexpr int32_t kKindNone = 3;

    int32_t kind = kKindNone;
    // Remembers the manager's receiver id and starts an empty module dictionary.
    std::function<void(int32_t receiverId)> configure;
    // Creates the backend object by class name from the pending module configuration; false when none
    // results.
    std::function<bool(const std::string& moduleId, const std::string& platformClassName)> createModule;
    std::function<void(const std::string& moduleId)> initModule;
    std::function<void(const std::string& moduleId)> disposeModule;
};

} // namespace mvinternal
