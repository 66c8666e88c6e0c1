#pragma once

// The platform's user defaults: small typed values under text keys that outlive the process. Main thread
// only.

#include <cstdint>
#include <string>

namespace mvinternal {

class PlatformUserDefaults {
public:
    // Empty, false or 0 for a key without a value.
    static std::string getString(const std::string& key);
    static bool getBool(const std::string& key);
    static int32_t getInteger(const std::string& key);
    static double getDouble(const std::string& key);

    static void setString(const std::string& key, const std::string& value);
    static void setBool(const std::string& key, bool value);
    static void setInteger(const std::string& key, int32_t value);
    static void setDouble(const std::string& key, double value);

    // Writes the values set so far to disk now.
    static void synchronize();
};

} // namespace mvinternal
