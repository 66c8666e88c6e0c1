#pragma once

// Where a WebDAV client may connect and who it says it is: the address policy and the credentials file.

#include <string>

namespace mvinternal {

// https with certificate checks; plain http only to a loopback address (127.0.0.0/8, ::1, localhost).
// Also refused: user information in the URL, control characters, a query or a fragment.
bool checkWebDavUrl(const std::string& url, std::string& why);

// "user:password" on the first line of a file that must be 0600 (owner only) and owned by us; else refused.
// why never holds the file's contents.
bool readWebDavCredentials(const std::string& path, std::string& user, std::string& password, std::string& why);

} // namespace mvinternal
