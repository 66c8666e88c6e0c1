// Linux has no web view inside the game: the page opens in the desktop's browser, and the in-game page is
// dismissed as soon as the browser has it.

#include "service/platform/WebPageHost.h"

#include "service/core/Framework.h"
#include "service/platform/UrlOpener.h"

#include <cstdint>
#include <map>

namespace mvinternal {

namespace {

class BrowserPageHost : public WebPageHost {
public:
    void show(WebPageClient* client, const std::string& address) override {
        const uint64_t showing = ++mLastShowing;
        mShown[client] = showing;
        // A frame later, as a real page would load. The showing number tells a client that was hidden
        // (and maybe another shown at its address) meanwhile.
        mvutil::Framework::runOnMainThread([this, client, address, showing] {
            if (!isShown(client, showing) || !client->shouldStartLoad(address)) {
                return;
            }
            if (!UrlOpenerSeam::get().open(address)) {
                client->didFailLoad(address, "No program could open the page.");
                return;
            }
            client->didFinishLoad();
            if (isShown(client, showing)) {
                client->didDismiss();
            }
        });
    }

    void hide(WebPageClient* client) override { mShown.erase(client); }

private:
    bool isShown(WebPageClient* client, uint64_t showing) const {
        auto found = mShown.find(client);
        return found != mShown.end() && found->second == showing;
    }

    std::map<WebPageClient*, uint64_t> mShown;
    uint64_t mLastShowing = 0;
};

} // namespace

template <> WebPageHost& PlatformSeam<WebPageHost>::native() {
    static BrowserPageHost host;
    return host;
}

} // namespace mvinternal
