#pragma once

// This build's accounts with outside services (advertising, analytics and offer-wall identifiers, the
// offer-wall's security token). They are never part of the sources: each comes from the environment, as
// KM_ and the setting's name in upper case with "_" for "." ("KM_SPONSORPAY_SECURITY_TOKEN"), or else from
// the untracked file "service-accounts.cfg" in the writable folder, one "name = value" a line, "#" starting
// a comment line. Values are never logged. Main thread only.

#include <map>
#include <string>

namespace mvinternal {

class ServiceAccountSettings {
public:
    static constexpr const char* kFileName = "service-accounts.cfg";

    // Empty when neither source has a value.
    static std::string get(const std::string& name);
    static std::string getEnvironmentName(const std::string& name);
    // The settings of a file's text; lines without "=" and comment lines are skipped, blanks around names
    // and values dropped, a later line of a name wins.
    static std::map<std::string, std::string> parse(const std::string& text);
};

} // namespace mvinternal
