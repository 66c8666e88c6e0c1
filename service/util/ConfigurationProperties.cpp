/*
 * Looks up a text by key and converts it to the wanted type. The boolean read goes through
 * getStringProperty and the integer read through getLongProperty, so each pair shares its
 * treatment of missing keys. No read reports an error: malformed text yields a value like any
 * other.
 */
#include "service/util/ConfigurationProperties.h"

#include <algorithm>
#include <cstdlib>

namespace mvutil {

std::string getStringProperty(const std::string& key, const std::map<std::string, std::string>& values,
                              std::string defaultValue) {
    auto found = values.find(key);
    return found != values.end() ? found->second : defaultValue;
}

bool getBooleanProperty(const std::string& key, const std::map<std::string, std::string>& values,
                        bool defaultValue) {
    // A missing key becomes an empty text, which matches neither word and so ends at the default.
    // The comparison is case-sensitive: "True" gives the default as well.
    const std::string value = getStringProperty(key, values, std::string());
    if (value == "true") {
        return true;
    }
    if (value == "false") {
        return false;
    }
    return defaultValue;
}

int32_t getIntegerProperty(const std::string& key, const std::map<std::string, std::string>& values,
                           int32_t defaultValue) {
    const int64_t value = getLongProperty(key, values, defaultValue);
    // Clamped before narrowing, so "3000000000" gives 2147483647 instead of wrapping to a negative
    // number.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int64_t getLongProperty(const std::string& key, const std::map<std::string, std::string>& values,
                        int64_t defaultValue) {
    auto found = values.find(key);
    // strtoll stops at the first character that is no digit and saturates when the number is too large.
    return found != values.end() ? std::strtoll(found->second.c_str(), nullptr, 10) : defaultValue;
}

float getFloatProperty(const std::string& key, const std::map<std::string, std::string>& values,
                       float defaultValue) {
    auto found = values.find(key);
    // Exponents count, so "1e3" gives 1000; a text without a number gives 0, not the default.
    return found != values.end() ? std::strtof(found->second.c_str(), nullptr) : defaultValue;
}

} // namespace mvutil
