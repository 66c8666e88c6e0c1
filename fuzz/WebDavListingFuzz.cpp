// A PROPFIND answer of any bytes read as a listing: it either fails whole, with a reason and no entries, or
// gives only members whose names are one plain path segment.
#include "FuzzSupport.h"
#include "service/net/WebDavListing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<mvinternal::WebDavEntry> entries(1);
    std::string why;
    if (!mvinternal::parseWebDavListing(data, size, "/dav/matches/", entries, why)) {
        kmfuzz::require(entries.empty() && !why.empty());
        return 0;
    }
    for (const mvinternal::WebDavEntry& entry : entries) {
        kmfuzz::require(!entry.name.empty() && entry.name != "." && entry.name != "..");
        kmfuzz::require(std::none_of(entry.name.begin(), entry.name.end(), [](unsigned char c) {
            return c == '/' || c < ' ' || c == 0x7f;
        }));
    }
    return 0;
}
