#pragma once

// A table of text settings, string keys to string values in byte order of the keys, read from and
// written to lines of "key <separator> value". Main thread only for load (it reads through the engine's
// file lookup); any thread otherwise, one caller at a time.

#include "brisquell/data/ByteBuffer.h"

#include <cstddef>
#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <string>

namespace brisquell {

class Properties {
public:
    using Entries = std::map<std::string, std::string>;
    using iterator = Entries::iterator;
    using const_iterator = Entries::const_iterator;

    Properties() = default;
    explicit Properties(const Entries& entries) : mEntries(entries) {}
    virtual ~Properties() = default;
    Properties(const Properties&) = default;
    Properties& operator=(const Properties&) = default;
    Properties(Properties&&) = default;
    Properties& operator=(Properties&&) = default;

    // Reads the resource through the file lookup; false, with the table unchanged, when it is missing
    // or empty.
    bool load(const std::string& resourceName, char separator);
    bool loadFromBuffer(const ByteBuffer& buffer, char separator);
    bool loadFromString(const std::string& text, char separator);
    // Parses the rest of the stream.
    bool loadFromStream(std::istream& stream, char separator);
    // Adds the entries of the text to those held; a repeated key takes the last value. Lines end at a line
    // feed or a carriage return; blank lines, lines starting with "#" or "//" (three characters at least)
    // and lines without the separator are skipped; keys and values are trimmed of white space.
    bool parse(const char* text, size_t length, char separator);

    // Replaces the file through a temporary file, so a failed save leaves the old one. False when the file
    // could not be written.
    bool save(const std::string& path, char separator) const;
    // One line "key <separator> value" per entry, in key order. False when the stream failed.
    bool write(std::ostream& stream, char separator) const;

    bool contains(const std::string& key) const { return mEntries.count(key) != 0; }
    void remove(const std::string& key) { mEntries.erase(key); }
    void clear() { mEntries.clear(); }
    std::set<std::string> keys() const;

    iterator begin() { return mEntries.begin(); }
    iterator end() { return mEntries.end(); }
    const_iterator begin() const { return mEntries.begin(); }
    const_iterator end() const { return mEntries.end(); }

    // Prints the table to standard output (not the engine log), each line starting with the tag.
    void debug(const std::string& tag) const;

private:
    void parseLine(const std::string& line, char separator);

    Entries mEntries;
};

} // namespace brisquell
