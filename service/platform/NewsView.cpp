/*
 * Shows one news page and reports to its receiver once when the page is closed. An address about
 * to load goes through navigationFor, which sorts it into load, close, open outside or ignore. The
 * close link and a failed load of the page both end in closeView.
 */
#include "service/platform/NewsView.h"

#include "service/platform/DialogPresenter.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/NativeMessageHandlerPlatform.h"
#include "service/util/StringUtils.h"

namespace mvinternal {

namespace {

bool isWebAddress(const std::string& address) {
    const std::string lower = mvutil::StringUtils::toLower(address);
    return mvutil::StringUtils::startsWith(lower, "http://") || mvutil::StringUtils::startsWith(lower, "https://");
}

} // namespace

// The order matters: action links are sorted out first, then the page's own address by exact
// comparison. The same https address with "#top" added therefore counts as another one and opens
// outside.
NewsView::Navigation NewsView::navigationFor(const std::string& address, const std::string& pageAddress) {
    if (mvutil::StringUtils::startsWith(address, "action://")) {
        return address == "action://close" ? Navigation::Close : Navigation::Ignore;
    }
    if (address == pageAddress) {
        return Navigation::Load;
    }
    // A page from the network must not make the game open files, mail or other programs' links.
    return isWebAddress(address) ? Navigation::OpenOutside : Navigation::Ignore;
}

NewsView* NewsView::createWithCallbackObject(int32_t receiverId, int32_t callbackId, const std::string& address) {
    return gannet::gnCreateAutoreleased<NewsView>([&](NewsView* view) {
        return view->initWithCallbackObject(receiverId, callbackId, address);
    });
}

bool NewsView::initWithCallbackObject(int32_t receiverId, int32_t callbackId, const std::string& address) {
    mCallbackObject = receiverId;
    mCallbackMethod = callbackId;
    mUrl = address;
    // The view holds a reference to itself, so it outlives its autoreleased creation until
    // closeView drops it.
    mDelegateBackup = this;
    WebPageHostSeam::get().show(this, mUrl);
    return true;
}

bool NewsView::shouldStartLoad(const std::string& address) {
    switch (navigationFor(address, mUrl)) {
    case Navigation::Load:
        return true;
    case Navigation::Close:
        closeView();
        return false;
    case Navigation::OpenOutside:
        FrameworkWrapper::openURL(address);
        return false;
    case Navigation::Ignore:
        return false;
    }
    return false;
}

void NewsView::didFailLoad(const std::string& failingAddress, const std::string& description) {
    if (failingAddress != mUrl || mClosed) {
        return;
    }
    // Keeps the view alive until the dialog is answered, even if it is closed in the meantime.
    gannet::GNRetained<NewsView> self(this);
    DialogPresenterSeam::get().present(AlertDescription{"Error", description, "OK", ""},
                                       [self](int) { self->closeView(); });
}

void NewsView::closeView() {
    // The close link and the dialog can both lead here; the second call must not hide or report
    // again.
    if (mClosed) {
        return;
    }
    mClosed = true;
    WebPageHostSeam::get().hide(this);
    NativeMessageHandlerPlatform::fireNativeCallback(mCallbackObject, mCallbackMethod, "");
    // Last: this may be the reference that keeps the view alive.
    mDelegateBackup.reset();
}

} // namespace mvinternal
