#pragma once

#include <string>

namespace mvutil {

// Holds only what its callers need so far: the social gaming service's answers, of which the closing of
// the platform's game-centre screen, a failed sign-in and a sign-out reach the game. Called on the main thread.
class SocialGamingDelegate {
public:
    virtual ~SocialGamingDelegate() = default;

    // The platform's social gaming screen closed.
    virtual void onSocialGamingUIClosed(const std::string& moduleId) = 0;
    // A sign-in that did not succeed, and a sign-out; nothing unless overridden.
    virtual void onLoginFailed(const std::string& moduleId) { (void)moduleId; }
    virtual void onLogout(const std::string& moduleId) { (void)moduleId; }
};

} // namespace mvutil
