/*
 * Completes the information dialog's items: title, button texts and policy address come from
 * values kept after first use, while the message is put together anew on each call from the
 * module's own custom text.
 */
#include "service/dialog/InfoDialogConnector.h"

#include "service/core/Framework.h"
#include "service/l10n/Language.h"
#include "service/platform/Platform.h"

namespace mvinternal {

namespace {

// Translated on the first use of the class and kept for later modules, whatever the language is then.
struct InfoDefaults {
    std::string title = mvutil::Language::getString("T_INFO_HEADER");
    std::string policyButton = mvutil::Language::getString("T_INFO_PRIVACY_POLICY");
    std::string policyAddress =
        Platform::getConfigValue(InfoDialogConnector::kPolicyAddressSetting, InfoDialogConnector::kDefaultPolicyAddress);
    std::string backButton = mvutil::Language::getString("T_INFO_OK");
};

} // namespace

void InfoDialogConnector::applyDefaults(const Items& items) {
    static const InfoDefaults defaults;
    // The custom text is optional; without it the message is built from an empty string.
    auto customText = items.find("info.custom.text");
    setDefault(items, "info.title", defaults.title);
    // The text is built even when info.message is already set; setDefault then discards it.
    setDefault(items, "info.message",
               mvutil::Framework::getInfoText(customText == items.end() ? std::string() : customText->second));
    setDefault(items, "info.policy.button", defaults.policyButton);
    setDefault(items, "info.policy.url", defaults.policyAddress);
    setDefault(items, "info.back.button", defaults.backButton);
}

} // namespace mvinternal
