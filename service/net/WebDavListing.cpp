/*
 * Turns the XML body of a PROPFIND answer into entries for the files and folders directly inside
 * one collection. parseWebDavListing walks the response elements under the root; for each it takes
 * the path from the href, decodes it, cuts off the collection's own path and reads type, tag and
 * size from the propstat blocks that succeeded. A badly encoded collection path, broken XML or a
 * wrong root fails the whole call, while an unusable path or size drops just the response that
 * holds it. Paths are compared only after both sides are decoded.
 */
#include "service/net/WebDavListing.h"

#include "service/util/StringUtils.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace mvinternal {

namespace {

// Servers pick their own prefixes for the DAV: namespace ("D:", "d:", "lp1:"), so elements are matched by
// their local name.
const char* localName(const tinyxml2::XMLElement* element) {
    // Cuts at the last colon, so "D:href" and "lp1:href" both give "href" and a name without a
    // prefix comes back whole. The result points into the element's own name and must not outlive
    // the document.
    const char* name = element->Name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Looks at direct children only and returns the first match, or null. parent must not be null, so
// callers test one result before searching inside it.
const tinyxml2::XMLElement* child(const tinyxml2::XMLElement* parent, const char* name) {
    for (const tinyxml2::XMLElement* element = parent->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        if (std::strcmp(localName(element), name) == 0) {
            return element;
        }
    }
    return nullptr;
}

// Takes null, so the result of child can go straight in. A missing element and one without text
// both give an empty string, which the href, status and size checks refuse.
std::string trimmedText(const tinyxml2::XMLElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    return mvutil::StringUtils::trim(text ? text : "");
}

// -1 marks a character that is no hex digit; 'f' and 'F' both give 15.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Decodes exactly once: "%41" gives 4 * 16 + 1 = 65, the letter A, while "%2541" gives the text
// "%41". On false, decoded may hold the part read so far and must not be used.
bool percentDecode(const std::string& text, std::string& decoded) {
    decoded.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Both digits must be there: in "a%4" the sign is at 1, and 1 + 2 reaches the size 3.
        if (i + 2 >= text.size()) {
            return false;
        }
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// The path of an href, which may be a whole URL or an absolute path; empty when it is neither.
std::string hrefPath(const std::string& href) {
    const size_t scheme = href.find("://");
    if (scheme != std::string::npos && href.find('/') > scheme) {
        const size_t pathStart = href.find('/', scheme + 3);
        return pathStart == std::string::npos ? "/" : href.substr(pathStart);
    }
    return !href.empty() && href[0] == '/' ? href : std::string();
}

// The largest number of 19 digits is below 2^64, so the length limit keeps stoull from throwing on
// overflow. On false, size keeps its old value.
bool parseSize(const std::string& text, std::uint64_t& size) {
    if (text.empty() || text.size() > 19 || !std::all_of(text.begin(), text.end(), ::isdigit)) {
        return false;
    }
    size = std::stoull(text);
    return true;
}

// The name of the listed collection's direct member at decodedPath; empty when it is none (the collection
// itself, something elsewhere, or a name that cannot be one path segment).
std::string memberName(const std::string& decodedPath, const std::string& collection) {
    // With the collection "/dav/matches/", "/dav/matches/a.record" gives "a.record" and
    // "/dav/matches/old/" gives "old". The collection itself is not longer than its own path and
    // ends here, which also ensures that name below has a last character.
    if (decodedPath.size() <= collection.size() || decodedPath.compare(0, collection.size(), collection) != 0) {
        return {};
    }
    std::string name = decodedPath.substr(collection.size());
    if (name.back() == '/') {
        name.pop_back();
    }
    // Checked after decoding, so an encoded slash ("%2F") inside a name is caught as well.
    const bool usable = !name.empty() && name != "." && name != ".." &&
                        std::none_of(name.begin(), name.end(), [](unsigned char c) {
                            return c == '/' || c < ' ' || c == 0x7f;
                        });
    return usable ? name : std::string();
}

// "HTTP/1.1 200 OK", the reason phrase optional.
bool isSuccessStatus(const std::string& line) {
    // In "HTTP/1.1 200 OK" the space is at 8, the code fills 9 to 11, and position 12 must be a
    // space or the end. This refuses a longer number such as "2001".
    const size_t space = line.find(' ');
    return space != std::string::npos && line.compare(space + 1, 3, "200") == 0 &&
           (line.size() == space + 4 || line[space + 4] == ' ');
}

} // namespace

bool parseWebDavListing(const unsigned char* bytes, std::size_t size, const std::string& collectionPath,
                        std::vector<WebDavEntry>& entries, std::string& why) {
    entries.clear();
    std::string collection;
    if (!percentDecode(collectionPath, collection)) {
        why = "the collection's path is not percent-encoded properly";
        return false;
    }
    // The closing slash makes the prefix test stop at a segment border: without it "/dav/match"
    // would also accept "/dav/matches/x".
    if (collection.empty() || collection.back() != '/') {
        collection += '/';
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(reinterpret_cast<const char*>(bytes), size) != tinyxml2::XML_SUCCESS) {
        why = std::string("the listing is not XML: ") + document.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root || std::strcmp(localName(root), "multistatus") != 0) {
        why = "the listing is not a multistatus";
        return false;
    }
    for (const tinyxml2::XMLElement* response = root->FirstChildElement(); response;
         response = response->NextSiblingElement()) {
        if (std::strcmp(localName(response), "response") != 0) {
            continue;
        }
        std::string decoded;
        const std::string path = hrefPath(trimmedText(child(response, "href")));
        if (path.empty() || !percentDecode(path, decoded)) {
            continue;
        }
        WebDavEntry entry;
        entry.name = memberName(decoded, collection);
        if (entry.name.empty()) {
            continue;
        }
        // A missing size is acceptable and leaves 0; only a size that is present but unreadable
        // drops the entry.
        bool sizeReadable = true;
        bool hasSizeOrTag = false;
        for (const tinyxml2::XMLElement* propstat = response->FirstChildElement(); propstat;
             propstat = propstat->NextSiblingElement()) {
            const tinyxml2::XMLElement* prop = child(propstat, "prop");
            // A server may report the properties it lacks in a separate propstat with a status
            // such as 404. Skipping those keeps their empty elements from counting as a tag or a
            // size.
            if (std::strcmp(localName(propstat), "propstat") != 0 || !prop ||
                !isSuccessStatus(trimmedText(child(propstat, "status")))) {
                continue;
            }
            if (const tinyxml2::XMLElement* type = child(prop, "resourcetype")) {
                entry.collection = child(type, "collection") != nullptr;
            }
            if (const tinyxml2::XMLElement* etag = child(prop, "getetag")) {
                entry.etag = trimmedText(etag);
                hasSizeOrTag = true;
            }
            if (const tinyxml2::XMLElement* length = child(prop, "getcontentlength")) {
                sizeReadable = parseSize(trimmedText(length), entry.size);
                hasSizeOrTag = true;
            }
        }
        // A file with neither size nor tag is no file yet: Apache lists a name that another writer has
        // locked for creating it that way, and a GET of it answers 404.
        if (sizeReadable && (entry.collection || hasSizeOrTag)) {
            entries.push_back(std::move(entry));
        }
    }
    return true;
}

} // namespace mvinternal
