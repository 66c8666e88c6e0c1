#pragma once

#include <string>

namespace mvutil {

// One library or backend that the program carries, with the key of its about-dialog text ("" for none).
class PluginRegistryEntry {
public:
    PluginRegistryEntry(const std::string& name, const std::string& version, const std::string& infoTextKey);

    std::string getName() const { return mName; }
    std::string getVersion() const { return mVersion; }
    std::string getInfoTextKey() const { return mInfoTextKey; }

private:
    std::string mName;
    std::string mVersion;
    std::string mInfoTextKey;
};

} // namespace mvutil
