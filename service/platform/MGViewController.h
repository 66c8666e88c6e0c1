#pragma once

// The more-games page over the game: a continue strip along the right edge (landscape) or the top edge
// (portrait), drawn from the kit's "mg_continue*.png", which stays until it is pressed. There is no web
// view here: the page copy goes to the web page host (the browser) only when the player taps beside the
// strip; a showing the player did not ask for is logged and skipped. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/input/GNTouchDelegate.h"
#include "service/platform/WebPageHost.h"

#include <functional>
#include <string>

namespace mvinternal {

class MGViewController : public gannet::GNObject, public gannet::GNTargetedTouchDelegate, public WebPageClient {
public:
    // Frames in screen points, y growing downwards, as the platform lays out views.
    struct Layout {
        std::string imageName;
        gannet::GNRect view;
        gannet::GNRect button;
        gannet::GNRect webView;
    };
    // The frames for a screen of width x height points; imageSize gives an image's size in points.
    static Layout layoutFor(bool landscape, float width, float height,
                            const std::function<gannet::GNSize(const std::string&)>& imageSize);

    // Autoreleased.
    static MGViewController* create(const std::string& moduleId, const std::string& pagePath);
    ~MGViewController() override;

    void setCallbackIdentifier(const std::string& moduleId) { mModuleIdentifier = moduleId; }
    // Lays the strip out over the game, then the page is asked for (gohome).
    void viewDidLoad();
    // Loads the page copy, unasked: logged and skipped here.
    void gohome();
    // The continue strip's action: the backend answers and takes the page away.
    void clickContinue();
    // Takes the strip off the screen and stops listening to touches.
    void removeFromView();

    bool shouldStartLoad(const std::string& address) override;
    void didFinishLoad() override {}
    void didFailLoad(const std::string& failingAddress, const std::string& description) override;
    void didDismiss() override {}

    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) override;

    const Layout& getLayout() const { return mLayout; }
    gannet::GNNode* getStrip() const { return mStrip.get(); }
    // The last link the page asked for, or the address that answered its last redirection.
    const std::string& getITunesURL() const { return mITunesURL; }

    // Follows the link's redirections one by one (at most ten) and gives the address that answered the
    // last one, or the link itself without any; empty when a request fails. Any thread.
    static std::string resolveReferral(const std::string& address);
    // The link's connection is over: the address found is opened (an empty one, of a failed connection,
    // opens nothing).
    void connectionDidFinishLoading(const std::string& address);

private:
    MGViewController(const std::string& moduleId, const std::string& pagePath);
    bool isInStrip(gannet::GNTouch* touch) const;
    // A link of the page: its redirections are followed on a thread of its own, then the address found
    // is opened outside, and only an https one.
    void openReferralURL(const std::string& address);

    std::string mModuleIdentifier;
    std::string mPagePath;
    std::string mITunesURL;
    bool mHomeRequestArmed = false;
    bool mListening = false;
    bool mPageShown = false;
    Layout mLayout;
    gannet::GNRetained<gannet::GNNode> mStrip;
};

} // namespace mvinternal
