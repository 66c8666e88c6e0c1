#pragma once

#include "service/platform/DialogBackend.h"

#include <string>
#include <vector>

namespace mvinternal {

// The information dialog: back, or the privacy policy (reported, then opened).
class DialogBackendInfo : public DialogBackend {
public:
    DialogBackendInfo(const std::string& moduleId, const PlatformBackendData& data);

protected:
    void onPositiveButton() override;
    std::vector<std::string> describe() const override;

private:
    std::string mDialogBackButton;
    std::string mDialogPolicyButton;
    std::string mPolicyUrl;
};

} // namespace mvinternal
