/*
 * Fills the like dialog's missing items with translated texts and the configured page address,
 * then carries over the liked flag of an old state file. The flag is looked for only while the
 * module has no item for it, so a stored value wins over the file.
 */
#include "service/dialog/FacebookLikeDialog.h"

#include "service/l10n/Language.h"
#include "service/platform/Platform.h"

namespace mvinternal {

namespace {

constexpr size_t kOldFileSize = 5;

struct LikeDefaults {
    std::string title = mvutil::Language::getString("T_FACEBOOK_LIKE_HEADER");
    std::string message = mvutil::Language::getString("T_FACEBOOK_LIKE_TEXT");
    std::string backButton = mvutil::Language::getString("T_FACEBOOK_LIKE_LATER");
    std::string likeButton = mvutil::Language::getString("T_FACEBOOK_LIKE_YES");
    std::string pageAddress = Platform::getConfigValue(FacebookLikeDialog::kSocialAddressSetting,
                                                       FacebookLikeDialog::kDefaultSocialAddress);
};

} // namespace

// The flag is the fifth byte, so a file cut to four bytes or fewer reads as not liked.
bool FacebookLikeDialog::readOldLikedFlag(const std::vector<unsigned char>& bytes) {
    return bytes.size() > 4 && bytes[4] != 0;
}

void FacebookLikeDialog::applyDefaults(const Items& items) {
    static const LikeDefaults defaults;
    setDefault(items, "facebook.title", defaults.title);
    setDefault(items, "facebook.message", defaults.message);
    setDefault(items, "facebook.back.button", defaults.backButton);
    setDefault(items, "facebook.like.button", defaults.likeButton);
    setDefault(items, "facebook.like.url", defaults.pageAddress);
    if (items.count("facebook.has.liked") != 0) {
        return;
    }
    const auto bytes = takeOldStateFile("fb.cfg", kOldFileSize);
    // A file whose flag is 0 writes no item, yet it is already deleted by now.
    if (bytes && readOldLikedFlag(*bytes)) {
        setItem("facebook.has.liked", "1");
    }
}

} // namespace mvinternal
