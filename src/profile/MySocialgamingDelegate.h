#pragma once

// The game's adapter of the social gaming service's answers: every callback does nothing, so that a
// listener overrides only those it needs. Holds only what its callers need so far. Main thread only.

#include "service/social/SocialGamingDelegate.h"

namespace kestrelmoor {

class MySocialgamingDelegate : public mvutil::SocialGamingDelegate {
public:
    void onSocialGamingUIClosed(const std::string& /*moduleId*/) override {}
};

} // namespace kestrelmoor
