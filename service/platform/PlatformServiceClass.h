#pragma once

// The platform class of a service (named like its manager, "AdManager"): class state only, the receiver
// id of the service's manager and the dictionary of backend objects by module identifier. It creates,
// starts and disposes backends for the bridge connectors, hands requests to a module's backend on the
// platform's main queue and posts the backends' answers to the manager as native messages. Main thread,
// except fire, which any thread may call.

#include "service/platform/PlatformBackend.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

class PlatformServiceClass {
public:
    // The one platform class of that name, made on first use.
    static PlatformServiceClass& named(const std::string& serviceName);

    // Remembers the receiver id and starts a new, empty dictionary (the backends of the old one go when
    // nothing queued still holds them).
    void configure(int32_t receiverId);
    // Creates the class's object with the module's backend data and stores it under the module; logs
    // "Failed to create backend <class>" at error level and answers false when no object results.
    bool createModule(const std::string& moduleId, const std::string& className, const PlatformBackendData& data);
    // The module's backend receives setup on the main queue.
    void initModule(const std::string& moduleId);
    // The module's backend leaves the dictionary and receives dispose on the main queue.
    void disposeModule(const std::string& moduleId);

    // The module's backend, looked up now, receives the request on the main queue; nothing without one.
    void dispatchToBackend(const std::string& moduleId, std::function<void(PlatformBackend&)> request);
    // The same for a backend of the service's own kind: an object of another kind takes no request.
    template <class Backend>
    void dispatchTo(const std::string& moduleId, std::function<void(Backend&)> request) {
        dispatchToBackend(moduleId, [request = std::move(request)](PlatformBackend& backend) {
            if (auto* typed = dynamic_cast<Backend*>(&backend)) {
                request(*typed);
            }
        });
    }
    // Null when no backend is stored for the module.
    PlatformBackend* getBackend(const std::string& moduleId) const;

    // Posts an answer to the manager with the stored receiver id.
    void fire(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments = {}) const;
    // With a data block, copied; null or a length of 0 sends none.
    void fire(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments,
              const unsigned char* data, size_t length) const;
    void fire(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments,
              const PlatformData& data) const {
        fire(code, moduleId, arguments, data ? data->data() : nullptr, data ? data->size() : 0);
    }
    int32_t getReceiverId() const { return mReceiverId.load(); }

private:
    PlatformServiceClass() = default;

    // Read by fire on any thread.
    std::atomic<int32_t> mReceiverId{0};
    std::map<std::string, std::shared_ptr<PlatformBackend>> mBackends;
};

} // namespace mvinternal
