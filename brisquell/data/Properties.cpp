/*
 * Funnels each way of loading into parse, which cuts the text into lines for parseLine to store in
 * one sorted map; saving, writing, listing keys and printing all read from that map. Loading
 * merges into the entries already held, so a caller wanting a fresh table has to clear it first.
 */
#include "brisquell/data/Properties.h"

#include "brisquell/files/FileHelpers.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "service/util/StringUtils.h"

#include <iostream>
#include <iterator>
#include <sstream>

using mvutil::StringUtils;

namespace brisquell {

bool Properties::load(const std::string& resourceName, char separator) {
    const ByteBuffer contents = readFile(resourceName);
    if (contents.empty()) {
        return false;
    }
    return loadFromBuffer(contents, separator);
}

bool Properties::loadFromBuffer(const ByteBuffer& buffer, char separator) {
    return parse(reinterpret_cast<const char*>(buffer.data()), buffer.size(), separator);
}

bool Properties::loadFromString(const std::string& text, char separator) {
    return parse(text.data(), text.size(), separator);
}

bool Properties::loadFromStream(std::istream& stream, char separator) {
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    return loadFromString(text, separator);
}

bool Properties::parse(const char* text, size_t length, char separator) {
    size_t lineStart = 0;
    // Runs one step past the last character so that a final line without a line break is parsed
    // too; the end test comes first, so text[length] is never read. For "a\r\nb" the breaks at 1
    // and 2 give "a" and an empty line that is skipped, and the end at 4 gives "b".
    for (size_t i = 0; i <= length; ++i) {
        if (i == length || text[i] == '\n' || text[i] == '\r') {
            if (i > lineStart) {
                parseLine(std::string(text + lineStart, i - lineStart), separator);
            }
            lineStart = i + 1;
        }
    }
    return true;
}

void Properties::parseLine(const std::string& line, char separator) {
    const std::string trimmed = StringUtils::trim(line);
    if (trimmed.empty() || trimmed[0] == '#' || (trimmed.size() >= 3 && trimmed.compare(0, 2, "//") == 0)) {
        return;
    }
    // Only the first separator splits, so with '=' the line "k = a=b" gives key "k" and value
    // "a=b", and "k=" gives an empty value.
    const size_t split = trimmed.find(separator);
    if (split == std::string::npos) {
        return;
    }
    mEntries[StringUtils::trim(trimmed.substr(0, split))] = StringUtils::trim(trimmed.substr(split + 1));
}

bool Properties::save(const std::string& path, char separator) const {
    std::ostringstream text;
    write(text, separator);
    return gannet::GNFileUtils::writeFileAtomically(path, text.str());
}

bool Properties::write(std::ostream& stream, char separator) const {
    for (const auto& [key, value] : mEntries) {
        stream << key << ' ' << separator << ' ' << value << '\n';
    }
    return !stream.fail();
}

std::set<std::string> Properties::keys() const {
    std::set<std::string> result;
    for (const auto& entry : mEntries) {
        // The map is already in key order, so the end is the right hint and each insertion takes
        // constant time.
        result.insert(result.end(), entry.first);
    }
    return result;
}

void Properties::debug(const std::string& tag) const {
    gannet::gnFlushLog();
    std::cout << tag << " : Properties::debug() [START]\n" << std::flush;
    for (const auto& [key, value] : mEntries) {
        std::cout << tag << " : Properties::debug() : " << key << "=" << value << std::endl;
    }
}

} // namespace brisquell
