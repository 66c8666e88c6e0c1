/*
 * Finds the text table that fits a locale, cuts it into entries and hands them to the receiver.
 * parse tries the file names from the most specific to the fall-back and takes the first file with
 * content; scan then splits the text and scanEntry picks key and text out of each piece. The text
 * is passed on still escaped. Damage is looked for only after the scan, so it is logged but does
 * not hold back the entries already delivered.
 */
#include "service/l10n/LanguageParserOSXStrings.h"

#include "gannet/support/GNConvertUTF.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>
#include <vector>

namespace mvutil {

namespace {

// The whole file, or nothing for a missing or empty one; what keeps another from being read is reported.
std::string readTable(const std::string& path) {
    unsigned long size = 0;
    std::string reason;
    unsigned char* data = gannet::GNFileUtils::readWholeFile(path, "rb", &size, false, &reason,
                                                             LanguageParserOSXStrings::kMaxTableSize);
    // A file that does not exist stays unreported, since parse goes on to the next name. errno is
    // tested right after the read, before another call can change it.
    if (!data && errno != ENOENT) {
        gannet::gnLogError("l10n: cannot read %s: %s", path.c_str(), reason.c_str());
    }
    std::string bytes;
    if (data && size > 0) {
        bytes.assign(reinterpret_cast<const char*>(data), size);
    }
    // The buffer is released here on every path; deleting a null pointer does nothing.
    delete[] data;
    return bytes;
}

size_t lineOf(const std::string& text, size_t offset) {
    return 1 +
           static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(offset), '\n'));
}

// What is wrong with a table that was read, or "".
std::string damageOf(const std::string& table, size_t entries, size_t rest) {
    const auto* start = reinterpret_cast<const gannet::UTF8*>(table.data());
    const gannet::UTF8* bad = start;
    // The check moves the pointer to the first illegal sequence, and its distance from the start
    // gives the line to report.
    if (!gannet::isLegalUTF8String(&bad, start + table.size())) {
        return "it is not UTF-8 text (line " +
               std::to_string(lineOf(table, static_cast<size_t>(bad - start))) + ")";
    }
    if (entries == 0) {
        return "it holds no entry \"key\" = \"text\";";
    }
    // After the last entry only blanks and comments may follow.
    size_t at = rest;
    while (at < table.size()) {
        if (std::isspace(static_cast<unsigned char>(table[at]))) {
            ++at;
        } else if (table.compare(at, 2, "//") == 0) {
            // A comment on the last line may lack a line break; the find then gives npos, and the
            // minimum turns that into the end of the table.
            at = std::min(table.find('\n', at), table.size());
        } else if (table.compare(at, 2, "/*") == 0 && table.find("*/", at + 2) != std::string::npos) {
            at = table.find("*/", at + 2) + 2;
        } else {
            // Anything else behind the last entry ends up here, including a block comment that is
            // never closed.
            return "its last entry is unfinished (line " + std::to_string(lineOf(table, at)) + ")";
        }
    }
    return std::string();
}

// Takes the key from between the first two quotes, and the text from between the third quote and
// the last one. Quotes inside the text thus stay part of it, together with their backslashes. A
// piece without these quotes is skipped without calling the receiver.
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
    // When the third quote is also the last, the text has no end and is refused. An empty text ""
    // passes, as its closing quote lies one further on.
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
    // Names without a file are expected during the search, so the notice is switched off for it
    // and the former setting is put back afterwards, before any return.
    files->setPopupNotify(false);

    const std::string firstName =
        locale.country.empty() ? locale.language : locale.language + "_" + locale.country;
    std::string table;
    std::string path;
    std::vector<std::string> tried;
    // For the language pt, the country BR and the fall-back en, the order is pt_BR, pt, en.
    for (const std::string& name : {firstName, locale.language, fallbackLocale.language}) {
        path = files->fullPathForFilename((folder + "/" + name + ".strings").c_str());
        // Names can coincide, as when the locale has no country or already is the fall-back; the
        // same file is then not read again.
        if (std::find(tried.begin(), tried.end(), path) != tried.end()) {
            continue;
        }
        tried.push_back(path);
        table = readTable(path);
        // An empty file counts like a missing one. Leaving the loop here keeps path on the file
        // that was read, which the damage report names.
        if (!table.empty()) {
            break;
        }
    }

    files->setPopupNotify(notify);
    if (table.empty()) {
        return;
    }
    size_t entries = 0;
    const size_t rest =
        scan(table.data(), table.size(), [&](const std::string& key, const std::string& text) {
            // Counts only entries that were handed over, so a file full of unusable pieces is
            // reported as holding none.
            ++entries;
            receiver(key, text);
        });
    const std::string damage = damageOf(table, entries, rest);
    if (!damage.empty()) {
        gannet::gnLogError("l10n: %s is damaged: %s", path.c_str(), damage.c_str());
    }
}

// Cuts behind each semicolon that directly follows a quote; other semicolons belong to the text.
// For "a" = "b"; the semicolon is at 9, the piece is the 9 characters before it, and the next
// entry starts at 10. The result is the offset behind the last cut, or 0 without one, from which
// damageOf checks the remainder.
size_t LanguageParserOSXStrings::scan(const char* text, size_t length,
                                      const LanguageEntryReceiver& receiver) {
    const std::string_view all(text, length);
    size_t entryStart = 0;
    // Starts at 1 because each step looks back one character; an empty text skips the loop.
    for (size_t i = 1; i < all.size(); ++i) {
        if (all[i] == ';' && all[i - 1] == '"') {
            scanEntry(all.substr(entryStart, i - entryStart), receiver);
            entryStart = i + 1;
        }
    }
    return entryStart;
}

} // namespace mvutil
