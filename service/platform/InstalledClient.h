#pragma once

// The one client object of an advertising or offer-wall client interface: the platform's own, made on
// first use, unless a test installed another. Main thread only.

#include <memory>
#include <utility>

namespace mvinternal {

template <class Client> class InstalledClient {
public:
    static Client& get() {
        std::shared_ptr<Client>& client = slot();
        if (!client) {
            client = Client::createPlatformClient();
        }
        return *client;
    }
    // Null puts the platform's own back on next use.
    static void install(std::shared_ptr<Client> client) { slot() = std::move(client); }

private:
    // Never destroyed: backends released at program exit may still call their client.
    static std::shared_ptr<Client>& slot() {
        static auto* client = new std::shared_ptr<Client>();
        return *client;
    }
};

} // namespace mvinternal
