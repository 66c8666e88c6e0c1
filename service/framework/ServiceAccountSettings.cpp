/*
 * Looks a setting up in the process environment first and then in a small text file. The file is
 * read and parsed anew on each lookup that gets that far, so an edit shows at the next call. A
 * file that cannot be opened or is too long counts as an empty one, which makes the lookup end in
 * an empty text and not in an error.
 */
#include "service/framework/ServiceAccountSettings.h"

#include "gannet/support/GNFileUtils.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace mvinternal {

namespace {

// Far more than a handful of settings take; a larger file is no settings file.
constexpr std::streamsize kLongestFile = 64 * 1024;

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string readSettingsFile() {
    gannet::GNFileUtils* files = gannet::GNFileUtils::sharedFileUtils();
    std::ifstream file(files->getWritablePath() + ServiceAccountSettings::kFileName, std::ios::binary);
    if (!file) {
        return std::string();
    }
    // One byte beyond the limit is asked for: a file of exactly 65536 bytes passes, while a longer
    // one gives a count of 65537 and is dropped whole instead of being cut in the middle of a
    // line.
    std::string text(static_cast<size_t>(kLongestFile) + 1, '\0');
    file.read(&text[0], kLongestFile + 1);
    text.resize(static_cast<size_t>(file.gcount()));
    return text.size() > static_cast<size_t>(kLongestFile) ? std::string() : text;
}

} // namespace

std::string ServiceAccountSettings::getEnvironmentName(const std::string& name) {
    std::string environmentName = "KM_";
    for (char c : name) {
        // toupper is undefined for negative values, which a plain char may hold, hence the cast.
        environmentName += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return environmentName;
}

std::string ServiceAccountSettings::get(const std::string& name) {
    if (const char* value = std::getenv(getEnvironmentName(name).c_str())) {
        const std::string text = trimmed(value);
        // A variable that is set but blank does not hide the file's value.
        if (!text.empty()) {
            return text;
        }
    }
    const std::map<std::string, std::string> settings = parse(readSettingsFile());
    auto found = settings.find(name);
    return found == settings.end() ? std::string() : found->second;
}

std::map<std::string, std::string> ServiceAccountSettings::parse(const std::string& text) {
    std::map<std::string, std::string> settings;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = trimmed(text.substr(start, end - start));
        // After a last line without a newline this is one past the size, which ends the loop.
        start = end + 1;
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos) {
            continue;
        }
        const std::string name = trimmed(line.substr(0, equals));
        if (!name.empty()) {
            // Only the first "=" splits, so "a = b=c" stores "b=c" under "a". An empty value is
            // stored too and replaces an earlier one.
            settings[name] = trimmed(line.substr(equals + 1));
        }
    }
    return settings;
}

} // namespace mvinternal
