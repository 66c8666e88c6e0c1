/*
 * Reads the sheet manifest's text line by line into lists of sheets and frames. Each line is cut
 * into tokens, and its first token decides whether it is read as a sheet or as a frame; checks
 * within one line are made by the line readers, checks against earlier lines by the parse loop.
 * Sheets must therefore come before their frames. Helpers report a bare reason, to which the loop
 * adds file and line, and the first error ends the parse.
 */
#include "tools/sheet_packer/SheetManifest.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace sheetpacker {

namespace {

// Blank-separated tokens; double quotes group blanks into one token; "#" outside quotes ends the line.
bool splitTokens(const std::string& line, std::vector<std::string>* tokens, std::string* error) {
    size_t position = 0;
    while (position < line.size()) {
        const char character = line[position];
        if (std::isspace(static_cast<unsigned char>(character))) {
            ++position;
            continue;
        }
        if (character == '#') {
            break;
        }
        std::string token;
        // Quotes count only at the start of a token, so an option whose value has blanks is quoted
        // whole: "TITLE=two words" is one token, while TITLE="two words" splits at the blank and
        // keeps its quote marks. An empty pair of quotes gives an empty token.
        if (character == '"') {
            const size_t end = line.find('"', position + 1);
            if (end == std::string::npos) {
                *error = "a quote is not closed";
                return false;
            }
            token = line.substr(position + 1, end - position - 1);
            position = end + 1;
        } else {
            while (position < line.size() && !std::isspace(static_cast<unsigned char>(line[position]))) {
                token += line[position++];
            }
        }
        tokens->push_back(token);
    }
    return true;
}

// Accepts plain digits only, without sign or blanks. The limit of six characters keeps atoi within
// the range of int. *value may already be overwritten when the range check fails.
bool parseCount(const std::string& text, int low, int high, int* value) {
    if (text.empty() || text.size() > 6) {
        return false;
    }
    for (char character : text) {
        if (!std::isdigit(static_cast<unsigned char>(character))) {
            return false;
        }
    }
    *value = std::atoi(text.c_str());
    return *value >= low && *value <= high;
}

// Splits at the first "x": "32x48" gives 32 and 48, while "32x48x2" fails because the second part
// is not all digits. Both sides must lie between 1 and 4096.
bool parseSize(const std::string& text, int* width, int* height) {
    const size_t cross = text.find('x');
    return cross != std::string::npos && parseCount(text.substr(0, cross), 1, 4096, width) &&
           parseCount(text.substr(cross + 1), 1, 4096, height);
}

// Keys start with a capital, so they cannot collide with the lower-case options such as extrude.
bool isTemplateKey(const std::string& key) {
    if (key.empty() || !std::isupper(static_cast<unsigned char>(key[0]))) {
        return false;
    }
    for (char character : key) {
        if (!std::isupper(static_cast<unsigned char>(character)) &&
            !std::isdigit(static_cast<unsigned char>(character)) && character != '_') {
            return false;
        }
    }
    return true;
}

// The length test comes first because the subtraction would wrap around for a text shorter than
// the ending.
bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

bool readSheetLine(const std::vector<std::string>& tokens, SheetEntry* sheet, std::string* error) {
    if (tokens.size() < 2) {
        *error = "a sheet line names the sheet";
        return false;
    }
    sheet->name = tokens[1];
    for (size_t i = 2; i < tokens.size(); ++i) {
        const std::string& option = tokens[i];
        // rfind with position 0 can match only at the start, which makes it a prefix test. An
        // "atlas=" with nothing after it falls through to the unknown option error.
        if (option.rfind("hd-pages=", 0) == 0) {
            if (!parseCount(option.substr(9), 1, 16, &sheet->hdPages)) {
                *error = "hd-pages takes a count from 1 to 16";
                return false;
            }
        } else if (option.rfind("atlas=", 0) == 0 && option.size() > 6) {
            sheet->atlas = option.substr(6);
        } else {
            *error = "unknown sheet option '" + option + "'";
            return false;
        }
    }
    return true;
}

bool readFrameLine(const std::vector<std::string>& tokens, FrameEntry* frame, std::string* error) {
    if (tokens.size() < 4) {
        *error = "a frame line has a sheet, a name, a size and a source";
        return false;
    }
    frame->sheet = tokens[0];
    frame->name = tokens[1];
    frame->source = tokens[3];
    if (frame->name.empty()) {
        *error = "a frame has no name";
        return false;
    }
    if (!parseSize(tokens[2], &frame->widthPoints, &frame->heightPoints)) {
        *error = "size '" + tokens[2] + "' is not <width>x<height> in whole points";
        return false;
    }
    // Both endings are tested because "a.svg.in" does not end in ".svg".
    if (frame->source != "-" && !endsWith(frame->source, ".svg") && !endsWith(frame->source, ".svg.in")) {
        *error = "source '" + frame->source + "' is not an SVG file, an SVG template or -";
        return false;
    }
    for (size_t i = 4; i < tokens.size(); ++i) {
        const std::string& option = tokens[i];
        const size_t equals = option.find('=');
        // Without "=", find gives npos and key is the whole option; the branches below therefore
        // also test equals, so that a bare "extrude" or "TITLE" is refused.
        const std::string key = option.substr(0, equals);
        if (option == "notrim") {
            frame->trim = false;
        } else if (key == "extrude" && equals != std::string::npos) {
            if (!parseCount(option.substr(equals + 1), 0, 8, &frame->extrude)) {
                *error = "extrude takes a count from 0 to 8";
                return false;
            }
        } else if (isTemplateKey(key) && equals != std::string::npos) {
            // The value runs from the first "=" to the end and may be empty or hold further "="
            // signs. A repeated key keeps its last value.
            frame->templateValues[key] = option.substr(equals + 1);
        } else {
            *error = "unknown option '" + option + "'";
            return false;
        }
    }
    if (!frame->templateValues.empty() && !endsWith(frame->source, ".svg.in")) {
        *error = "KEY=value options need a template source (*.svg.in)";
        return false;
    }
    return true;
}

} // namespace

// The pointer leads into the sheets vector and is invalid once a sheet is added. Null means that
// no sheet has this name.
const SheetEntry* SheetManifest::findSheet(const std::string& name) const {
    for (const SheetEntry& sheet : sheets) {
        if (sheet.name == name) {
            return &sheet;
        }
    }
    return nullptr;
}

// Clears the manifest first; after a failure it still holds the entries read before the bad line,
// so use it only when true is returned. Empty text gives an empty manifest and true.
bool parseSheetManifest(const std::string& text, const std::string& fileName, SheetManifest* manifest,
                        std::string* error) {
    // Index into the frames read so far.
    std::map<std::string, size_t> framesByName;
    manifest->sheets.clear();
    manifest->frames.clear();
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        // A last line without a newline ends at the text's size. Stepping start past that end also
        // stops the loop, since start then exceeds the size; text ending in a newline yields one
        // more, empty line, which is skipped.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
        std::vector<std::string> tokens;
        std::string reason;
        if (!splitTokens(line, &tokens, &reason)) {
            *error = where + reason;
            return false;
        }
        if (tokens.empty()) {
            continue;
        }
        if (tokens[0] == "sheet") {
            SheetEntry sheet;
            sheet.line = lineNumber;
            if (!readSheetLine(tokens, &sheet, &reason)) {
                *error = where + reason;
                return false;
            }
            if (manifest->findSheet(sheet.name)) {
                *error = where + "sheet " + sheet.name + " is declared twice";
                return false;
            }
            manifest->sheets.push_back(sheet);
            continue;
        }
        FrameEntry frame;
        frame.line = lineNumber;
        if (!readFrameLine(tokens, &frame, &reason)) {
            *error = where + reason;
            return false;
        }
        if (!manifest->findSheet(frame.sheet)) {
            *error = where + "sheet " + frame.sheet + " is not declared by a sheet line before it";
            return false;
        }
        // Frame names are unique over all sheets, not just within one. The map stores indices
        // because they stay valid while the frames vector grows.
        const auto known = framesByName.find(frame.name);
        if (known != framesByName.end()) {
            const FrameEntry& first = manifest->frames[known->second];
            *error = where + "frame '" + frame.name + "' is already in " + first.sheet + " (line " +
                     std::to_string(first.line) + ")";
            return false;
        }
        // The index is taken before push_back, when the size equals the position the new frame
        // will get.
        framesByName[frame.name] = manifest->frames.size();
        manifest->frames.push_back(frame);
    }
    return true;
}

// Different names can give the same result: "a b" and "a/b" both become "a_b".
std::string frameFileName(const std::string& frameName) {
    std::string name = frameName;
    for (char& character : name) {
        if (character == ' ' || character == '/') {
            character = '_';
        }
    }
    return name;
}

} // namespace sheetpacker
