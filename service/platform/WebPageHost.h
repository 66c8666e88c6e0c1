#pragma once

// Shows a web page over the game and tells its client what the page does.

#include "service/platform/PlatformSeam.h"

#include <string>

namespace mvinternal {

// What a shown page reports, on the main thread.
class WebPageClient {
public:
    virtual ~WebPageClient() = default;
    // True lets the page go to the address.
    virtual bool shouldStartLoad(const std::string& address) = 0;
    virtual void didFinishLoad() = 0;
    virtual void didFailLoad(const std::string& failingAddress, const std::string& description) = 0;
    // The host took the page away on its own (on Linux: the browser has it now).
    virtual void didDismiss() = 0;
};

// Main thread only.
class WebPageHost {
public:
    virtual ~WebPageHost() = default;
    // The client must stay alive until hide is called for it.
    virtual void show(WebPageClient* client, const std::string& address) = 0;
    virtual void hide(WebPageClient* client) = 0;
};

using WebPageHostSeam = PlatformSeam<WebPageHost>;
template <> WebPageHost& PlatformSeam<WebPageHost>::native();

} // namespace mvinternal
