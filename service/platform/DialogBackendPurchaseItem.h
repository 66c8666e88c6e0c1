#pragma once

#include "service/platform/DialogBackend.h"

#include <functional>
#include <string>
#include <vector>

namespace mvinternal {

// The dialog that offers one store item: purchase (reported, then bought through the configured billing
// module) or back.
class DialogBackendPurchaseItem : public DialogBackend {
public:
    // Starts the purchase of an item through a billing module.
    using PurchaseRequest = std::function<void(const std::string& storeModuleId, const std::string& itemId)>;

    DialogBackendPurchaseItem(const std::string& moduleId, const PlatformBackendData& data);

    // The billing service's purchase unless a test put another in its place; an empty one puts it back.
    static void setPurchaseRequest(PurchaseRequest request);

protected:
    void onPositiveButton() override;
    std::vector<std::string> describe() const override;

private:
    std::string mDialogBackButton;
    std::string mDialogPurchaseButton;
    std::string mDialogPurchaseItem;
    std::string mDialogPurchaseStore;
};

} // namespace mvinternal
