#include "service/util/ConfigurationProperties.h"

namespace mvutil {

std::string getStringProperty(const std::string& key, const std::map<std::string, std::string>& values,
                              std::string defaultValue) {
    auto found = values.find(key);
    return found != values.end() ? found->second : defaultValue;
}

bool getBooleanProperty(const std::string& key, const std::map<std::string, std::string>& values,
                        bool defaultValue) {
    const std::string value = getStringProperty(key, values, std::string());
    if (value == "true") {
        return true;
    }
    if (value == "false") {
        return false;
    }
    return defaultValue;
}

} // namespace mvutil
