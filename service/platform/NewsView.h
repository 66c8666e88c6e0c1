#pragma once

// The maker's news page over the game. It closes on the page's link "action://close" (or the button of
// its error alert) and then answers its opener once. Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "service/platform/WebPageHost.h"

#include <cstdint>
#include <string>

namespace mvinternal {

class NewsView : public gannet::GNObject, public WebPageClient {
public:
    // What becomes of a link the page wants to follow.
    enum class Navigation {
        Load,         // the page's own address
        Close,        // "action://close"
        Ignore,       // any other "action://" link, and links the game must not open
        OpenOutside,  // another http or https address: to the browser, the page stays
    };
    static Navigation navigationFor(const std::string& address, const std::string& pageAddress);

    // Autoreleased; the view keeps itself alive until it closes. Receiver id 0 wants no answer.
    static NewsView* createWithCallbackObject(int32_t receiverId, int32_t callbackId, const std::string& address);
    bool initWithCallbackObject(int32_t receiverId, int32_t callbackId, const std::string& address);

    bool shouldStartLoad(const std::string& address) override;
    void didFinishLoad() override {}
    // A failure of the page itself shows an "Error" alert whose button closes the view; failures of
    // anything the page loads are ignored.
    void didFailLoad(const std::string& failingAddress, const std::string& description) override;
    void didDismiss() override { closeView(); }

    // Hides the page and answers the opener; later calls do nothing.
    void closeView();
    bool isClosed() const { return mClosed; }
    const std::string& getUrl() const { return mUrl; }

private:
    int32_t mCallbackObject = 0;
    int32_t mCallbackMethod = 0;
    std::string mUrl;
    // The view's own reference while it is open; dropped on close.
    gannet::GNRetained<NewsView> mDelegateBackup;
    bool mClosed = false;
};

} // namespace mvinternal
