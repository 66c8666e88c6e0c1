#pragma once

#include "service/platform/DialogBackend.h"

#include <string>
#include <vector>

namespace mvinternal {

// The dialog that asks the player to like the game's social page: like (remembered, the page opened, then
// reported) or back. Once liked it shows only for request type 2. The flag lives in the user defaults
// under "dialog.facebook.has.liked".
class DialogBackendFacebookLike : public DialogBackend {
public:
    DialogBackendFacebookLike(const std::string& moduleId, const PlatformBackendData& data);

    bool checkShowDialog(int dialogType) override;
    // Liked when the user defaults say so; else the module's "facebook.has.liked" (stored then).
    bool loadPreferencesData(const PlatformBackendData& data);
    void savePreferencesData(bool liked);
    bool hasLiked() const { return mHasLikeButtonPressed; }

protected:
    void onPositiveButton() override;
    bool sentZeroIsPositive() const override { return true; }
    std::vector<std::string> describe() const override;

private:
    std::string mDialogBackButton;
    std::string mDialogLikeButton;
    std::string mFacebookUrl;
    bool mHasLikeButtonPressed = false;
};

} // namespace mvinternal
