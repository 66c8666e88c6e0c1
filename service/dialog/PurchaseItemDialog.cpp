/*
 * Supplies the translated texts of the purchase dialog where the module's items lack them.
 */
#include "service/dialog/PurchaseItemDialog.h"

#include "service/l10n/Language.h"

namespace mvinternal {

namespace {

struct PurchaseDefaults {
    std::string title = mvutil::Language::getString("T_REMOVE_ADS_HEADER");
    std::string message = mvutil::Language::getString("T_REMOVE_ADS_TEXT");
    std::string backButton = mvutil::Language::getString("T_REMOVE_ADS_NO");
    std::string storeButton = mvutil::Language::getString("T_REMOVE_ADS_PAY");
};

} // namespace

void PurchaseItemDialog::applyDefaults(const Items& items) {
    // The texts are looked up once, on the first call, and shared by all modules of this class, so
    // a later change of language does not alter them.
    static const PurchaseDefaults defaults;
    setDefault(items, "purchase.title", defaults.title);
    setDefault(items, "purchase.message", defaults.message);
    setDefault(items, "purchase.back.button", defaults.backButton);
    setDefault(items, "purchase.store.button", defaults.storeButton);
}

} // namespace mvinternal
