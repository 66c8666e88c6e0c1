// Typed reads of backend data. Numbers read as the service side reads them; booleans as the platform's
// string reading does, which differs from the service side's exact "true" and "false".

#include "service/platform/FrameworkWrapper.h"

#include "service/util/ConfigurationProperties.h"

namespace mvinternal {

std::string FrameworkWrapper::getStringProperty(const std::string& key, const std::map<std::string, std::string>& data,
                                                const std::string& defaultValue) {
    return mvutil::getStringProperty(key, data, defaultValue);
}

bool FrameworkWrapper::getBooleanProperty(const std::string& key, const std::map<std::string, std::string>& data,
                                          bool defaultValue) {
    auto found = data.find(key);
    // The default serves only a missing key. A key that is present with an empty or blank value
    // reads as false, whatever the default is.
    if (found == data.end()) {
        return defaultValue;
    }
    const std::string& text = found->second;
    // Leading white space is skipped, so " yes" reads like "yes".
    const size_t first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos) {
        return false;
    }
    const char c = text[first];
    // Only the first character decides. "Yes", "true" and "10" are true; "0", "01", "-1" and "on"
    // are false, since neither a leading zero nor a sign is skipped. Text that fits neither kind
    // is false too and does not fall back to the default.
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

int32_t FrameworkWrapper::getIntegerProperty(const std::string& key, const std::map<std::string, std::string>& data,
                                             int32_t defaultValue) {
    // The key, the data and the default pass through unchanged, so parsing rules belong in the
    // service helper and not here.
    return mvutil::getIntegerProperty(key, data, defaultValue);
}

int64_t FrameworkWrapper::getLongProperty(const std::string& key, const std::map<std::string, std::string>& data,
                                          int64_t defaultValue) {
    return mvutil::getLongProperty(key, data, defaultValue);
}

float FrameworkWrapper::getFloatProperty(const std::string& key, const std::map<std::string, std::string>& data,
                                         float defaultValue) {
    return mvutil::getFloatProperty(key, data, defaultValue);
}

} // namespace mvinternal
