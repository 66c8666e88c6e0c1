// A ".strings" text table of any bytes is read through the file lookup into the text table, and its first
// keys are looked up and formatted.
#include "FuzzSupport.h"
#include "service/l10n/Language.h"
#include "service/l10n/LanguageParserOSXStrings.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile scratch("en.strings");
    const std::string& path = scratch.write(data, size);
    if (path.empty()) {
        return 0;
    }
    mvutil::LanguageParserOSXStrings parser;
    mvutil::Language::loadStrings(&parser, path.substr(0, path.rfind('/')), mvutil::Locale("en", "US"));

    std::vector<std::string> keys;
    mvutil::LanguageParserOSXStrings::scan(reinterpret_cast<const char*>(data), size,
                                           [&keys](const std::string& key, const std::string&) {
                                               if (keys.size() < 4) {
                                                   keys.push_back(key);
                                               }
                                           });
    for (const std::string& key : keys) {
        mvutil::Language::getString(key);
        mvutil::Language::getFormattedStringWithMap(key, {{"name", "Ada"}, {key, "{name}"}});
    }
    return 0;
}
