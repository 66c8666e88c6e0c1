#include "service/l10n/LanguageParserOSXStrings.h"

#include "gannet/support/GNFileUtils.h"

#include <string_view>

namespace mvutil {

namespace {

// The whole file, or nothing for a missing or empty one.
std::string readTable(const std::string& name) {
    gannet::GNFileUtils* files = gannet::GNFileUtils::sharedFileUtils();
    const std::string path = files->fullPathForFilename(name.c_str());
    unsigned long size = 0;
    unsigned char* data = files->getFileData(path.c_str(), "rb", &size);
    std::string bytes;
    if (data && size > 0) {
        bytes.assign(reinterpret_cast<const char*>(data), size);
    }
    delete[] data;
    return bytes;
}

void scanEntry(std::string_view entry, const LanguageEntryReceiver& receiver) {
    const size_t keyStart = entry.find('"');
    if (keyStart == std::string_view::npos) {
        return;
    }
    const size_t keyEnd = entry.find('"', keyStart + 1);
    if (keyEnd == std::string_view::npos) {
        return;
    }
    const size_t textStart = entry.find('"', keyEnd + 1);
    const size_t textEnd = entry.rfind('"');
    if (textStart == std::string_view::npos || textEnd <= textStart) {
        return;
    }
    receiver(std::string(entry.substr(keyStart + 1, keyEnd - keyStart - 1)),
             std::string(entry.substr(textStart + 1, textEnd - textStart - 1)));
}

} // namespace

void LanguageParserOSXStrings::parse(std::string folder, const Locale& locale, const Locale& fallbackLocale,
                                     const LanguageEntryReceiver& receiver) {
    gannet::GNFileUtils* files = gannet::GNFileUtils::sharedFileUtils();
    const bool notify = files->isPopupNotify();
    files->setPopupNotify(false);

    const std::string firstName =
        locale.country.empty() ? locale.language : locale.language + "_" + locale.country;
    std::string table = readTable(folder + "/" + firstName + ".strings");
    if (table.empty()) {
        table = readTable(folder + "/" + locale.language + ".strings");
    }
    if (table.empty()) {
        table = readTable(folder + "/" + fallbackLocale.language + ".strings");
    }

    files->setPopupNotify(notify);
    if (!table.empty()) {
        scan(table.data(), table.size(), receiver);
    }
}

void LanguageParserOSXStrings::scan(const char* text, size_t length, const LanguageEntryReceiver& receiver) {
    const std::string_view all(text, length);
    size_t entryStart = 0;
    for (size_t i = 1; i < all.size(); ++i) {
        if (all[i] == ';' && all[i - 1] == '"') {
            scanEntry(all.substr(entryStart, i - entryStart), receiver);
            entryStart = i + 1;
        }
    }
}

} // namespace mvutil
