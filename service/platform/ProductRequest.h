#pragma once

// The one product-information request of the store billing backend: asks the store for its products, keeps
// the answered ones for purchases and posts each one's title and price (plain text, at most 64 and 32
// characters) to the billing service. Main thread only.

#include "service/platform/ProductsRequestService.h"

#include <map>
#include <set>
#include <string>

namespace mvinternal {

class BillingBackendAppStore;

class ProductRequest : public ProductsRequestDelegate {
public:
    static constexpr size_t kMaxTitleCharacters = 64;
    static constexpr size_t kMaxPriceCharacters = 32;

    // Starts the request at once; without a store it is over at once. The backend is told when it ends and
    // must outlive the request or its end.
    ProductRequest(std::string moduleId, const std::set<std::string>& storeItemIds, bool debugLogs,
                   BillingBackendAppStore* delegate);
    ~ProductRequest() override;

    ProductRequest(const ProductRequest&) = delete;
    ProductRequest& operator=(const ProductRequest&) = delete;

    // Null for an id the answer did not hold, or before it came.
    const StoreProduct* getProduct(const std::string& storeItemId) const;

    void productsRequestDidReceiveResponse(const StoreProductsResponse& response) override;
    void requestDidFinish() override;
    void requestDidFail(const std::string& error) override;

private:
    void end();

    std::string mModuleIdentifier;
    bool mEnableDebugLogs;
    std::map<std::string, StoreProduct> mItems;
    BillingBackendAppStore* mRequestDelegate;
    ProductsRequestService* mService;
};

} // namespace mvinternal
