/*
 * Offers one store item and, when the positive button is pressed, reports it and passes the store
 * module and item to a replaceable purchase function. That function is shared by all dialogs of
 * this type and starts out as billingPurchase, which picks at compile time between a real request
 * to the billing manager and a warning in the log.
 */
#include "service/platform/DialogBackendPurchaseItem.h"

#include "service/billing/BillingManager.h"
#include "service/platform/FrameworkWrapper.h"

#include <utility>

namespace mvinternal {

namespace {

// The billing manager's purchase request (item, module), once the billing service takes purchases; until
// then the purchase is only logged.
template <class Manager>
auto purchaseThrough(Manager* manager, const std::string& storeModuleId, const std::string& itemId, int)
    -> decltype(manager->requestPurchase(itemId, storeModuleId), void()) {
    // The order of the arguments turns round here: the purchase function takes the store module
    // first, the manager takes the item first.
    manager->requestPurchase(itemId, storeModuleId);
}

// Chosen when the manager has no matching requestPurchase: the decltype of the other overload then
// fails to form, which removes that overload without a compile error.
template <class Manager>
void purchaseThrough(Manager* /*manager*/, const std::string& storeModuleId, const std::string& itemId, long) {
    FrameworkWrapper::logWarning("The billing service takes no purchases: " + itemId + " of " + storeModuleId);
}

void billingPurchase(const std::string& storeModuleId, const std::string& itemId) {
    // The 0 is an int, so the int overload is the better match whenever it exists; the long one
    // needs a conversion and serves as the fallback. The value itself is unused.
    purchaseThrough(mvutil::BillingManager::sharedInstance(), storeModuleId, itemId, 0);
}

// A static inside the function is built on first use, so it is ready even if another static's
// initialisation asks for it. It is returned by reference so that setPurchaseRequest can replace
// it.
DialogBackendPurchaseItem::PurchaseRequest& purchaseRequest() {
    static DialogBackendPurchaseItem::PurchaseRequest request = billingPurchase;
    return request;
}

} // namespace

DialogBackendPurchaseItem::DialogBackendPurchaseItem(const std::string& moduleId, const PlatformBackendData& data)
    : DialogBackend("DialogBackendPurchaseItem", moduleId, data, "purchase") {
    const std::string title =
        readRequired(data, "purchase.title", "\n    Missing dialog title, use %@ to set a dialog title");
    const std::string message =
        readRequired(data, "purchase.message", "\n    Missing dialog message, use %@ to set a dialog title");
    mDialogBackButton = readRequired(data, "purchase.back.button",
                                     "\n    Missing dialog back button text, use %@ to set a dialog title");
    mDialogPurchaseButton = readRequired(data, "purchase.store.button",
                                         "\n    Missing store button text, use %@ to set the store button text");
    mDialogPurchaseStore =
        readRequired(data, "purchase.store.module", "\n    Missing store module, use %@ to set the store module");
    mDialogPurchaseItem =
        readRequired(data, "purchase.store.item", "\n    Missing item identifier, use %@ to set the item identifier");
    finishReading();
    setAlertTexts(title, message, mDialogBackButton, mDialogPurchaseButton);
}

void DialogBackendPurchaseItem::setPurchaseRequest(PurchaseRequest request) {
    // Calling an empty std::function throws std::bad_function_call, so an empty request is turned
    // into the default and the stored one can be called without a check.
    purchaseRequest() = request ? std::move(request) : PurchaseRequest(billingPurchase);
}

void DialogBackendPurchaseItem::onPositiveButton() {
    report(0);
    purchaseRequest()(mDialogPurchaseStore, mDialogPurchaseItem);
}

std::vector<std::string> DialogBackendPurchaseItem::describe() const {
    return {"Back Button: " + mDialogBackButton, "Store Button: " + mDialogPurchaseButton,
            "Store Module: " + mDialogPurchaseStore, "Store Item: " + mDialogPurchaseItem};
}

} // namespace mvinternal
