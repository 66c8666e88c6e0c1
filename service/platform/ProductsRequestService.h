#pragma once

// The seam to the store's product information: a request for a set of product ids is answered once with
// the products the store knows and the ids it does not, then ends (or fails, or, on a store that never
// answers, stays silent). Main thread only; answers come on the main thread, never inside start.

#include <set>
#include <string>
#include <vector>

namespace mvinternal {

struct StoreProduct {
    std::string productIdentifier;
    std::string localizedTitle;
    // Decimal text ("1.99") in the currency below.
    std::string price;
    // ISO code, "USD".
    std::string currencyCode;
    // The store country's locale, which the price is shown in ("en_US").
    std::string priceLocale;
};

struct StoreProductsResponse {
    std::vector<StoreProduct> products;
    std::vector<std::string> invalidProductIdentifiers;
};

class ProductsRequestDelegate {
public:
    virtual ~ProductsRequestDelegate() = default;
    virtual void productsRequestDidReceiveResponse(const StoreProductsResponse& response) = 0;
    virtual void requestDidFinish() = 0;
    virtual void requestDidFail(const std::string& error) = 0;
};

class ProductsRequestService {
public:
    virtual ~ProductsRequestService() = default;

    // Null while this platform has no store.
    static ProductsRequestService* defaultService();
    // Installed with the store; null removes it. The service outlives its use.
    static void setDefaultService(ProductsRequestService* service);

    virtual void startProductsRequest(const std::set<std::string>& productIdentifiers,
                                      ProductsRequestDelegate* delegate) = 0;
    // The delegate hears nothing more of its requests.
    virtual void cancelProductsRequests(ProductsRequestDelegate* delegate) = 0;
};

} // namespace mvinternal
