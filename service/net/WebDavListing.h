#pragma once

// The body of a PROPFIND answer (a DAV multistatus) read into entries. The server's bytes are untrusted:
// malformed XML fails the whole listing; a response that is not a direct member of the collection, whose
// name cannot be one path segment (after decoding: "/", ".", "..", control characters) or whose size is
// not a number is left out, and so is a file with neither size nor tag (Apache lists a name locked for
// creation, which does not exist yet, that way).

#include "service/net/WebDavClient.h"

#include <cstddef>
#include <string>
#include <vector>

namespace mvinternal {

// collectionPath: the listed collection's path as the server sees it (for instance "/dav/matches/"); the
// response for it is left out. False, with the reason in why, when the body is not a listing.
bool parseWebDavListing(const unsigned char* bytes, std::size_t size, const std::string& collectionPath,
                        std::vector<WebDavEntry>& entries, std::string& why);

} // namespace mvinternal
