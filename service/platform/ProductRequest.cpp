/*
 * Runs one product query against the installed store service, from construction to its end. The
 * answer fills the table behind getProduct and posts each product to the billing service under the
 * game's item id. A finish or a failure then goes through end, which lets go of the service and
 * tells the backend.
 */
#include "service/platform/ProductRequest.h"

#include "service/platform/BillingBackendAppStore.h"
#include "service/platform/BillingManagerPlatform.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformShell.h"
#include "service/platform/StoreText.h"

#include <utility>

namespace mvinternal {

ProductRequest::ProductRequest(std::string moduleId, const std::set<std::string>& storeItemIds,
                               bool debugLogs, BillingBackendAppStore* delegate)
    : mModuleIdentifier(std::move(moduleId)), mEnableDebugLogs(debugLogs), mRequestDelegate(delegate),
      mService(ProductsRequestService::defaultService()) {
    if (mService) {
        mService->startProductsRequest(storeItemIds, this);
    } else {
        // Here the backend hears productRequestFinished before this constructor has returned, so
        // it must not count on holding the request yet.
        end();
    }
}

ProductRequest::~ProductRequest() {
    // A service that was uninstalled meanwhile may be gone already.
    if (mService && mService == ProductsRequestService::defaultService()) {
        mService->cancelProductsRequests(this);
    }
}

const StoreProduct* ProductRequest::getProduct(const std::string& storeItemId) const {
    auto found = mItems.find(storeItemId);
    return found == mItems.end() ? nullptr : &found->second;
}

void ProductRequest::productsRequestDidReceiveResponse(const StoreProductsResponse& response) {
    if (mEnableDebugLogs) {
        FrameworkWrapper::nativeLog(
            FrameworkWrapper::kLogDebug,
            ("BillingBackendAppStore(" + mModuleIdentifier +
             "): productsRequest:didReceiveResponse()\n    Thread: " + FrameworkWrapper::getThreadInfo())
                .c_str());
    }
    for (const StoreProduct& product : response.products) {
        // Without an identifier the product could be neither looked up nor matched to a game item.
        if (product.productIdentifier.empty()) {
            continue;
        }
        // The store's values are kept unchanged, and a repeated identifier replaces the earlier
        // product; only the posted texts are formatted and shortened.
        mItems[product.productIdentifier] = product;
        // Without a backend to translate it, the store's identifier is posted as the game's.
        const std::string gameItemId =
            mRequestDelegate ? mRequestDelegate->getGameItemIdentifier(product.productIdentifier)
                             : product.productIdentifier;
        const std::string price = formatCurrency(product.price, product.currencyCode, product.priceLocale);
        BillingManagerPlatform::fireCreateNativeItemInformation(
            mModuleIdentifier, gameItemId, plainStoreText(product.localizedTitle, kMaxTitleCharacters),
            plainStoreText(price, kMaxPriceCharacters));
    }
    if (!response.invalidProductIdentifiers.empty()) {
        std::string text =
            "BillingBackendAppStore(" + mModuleIdentifier + "): Received invalid product identifiers()";
        for (const std::string& identifier : response.invalidProductIdentifiers) {
            text += "\n  Invalid Product Identifier: " + plainStoreText(identifier, kMaxTitleCharacters);
        }
        FrameworkWrapper::nativeLog(FrameworkWrapper::kLogWarning, text.c_str());
    }
}

void ProductRequest::requestDidFinish() {
    end();
}

// Ends just like a finish: the error text is dropped, and getProduct gives null for what was never
// answered.
void ProductRequest::requestDidFail(const std::string& /*error*/) {
    end();
}

void ProductRequest::end() {
    if (mService) {
        // Clearing the pointer afterwards also spares the destructor a second cancel.
        mService->cancelProductsRequests(this);
        mService = nullptr;
    }
    // The member is cleared before the call, so a second end tells the backend nothing, and no
    // member is used once the backend has been called.
    BillingBackendAppStore* delegate = mRequestDelegate;
    mRequestDelegate = nullptr;
    if (delegate) {
        delegate->productRequestFinished();
    }
}

} // namespace mvinternal
