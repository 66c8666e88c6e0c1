#pragma once

// A small WebDAV client for the stores that keep matches and saves on a server: whole-file GET and PUT,
// DELETE, MKCOL and a one-level PROPFIND, with compare and swap by ETag. Every request is bounded by a
// connect time-out, a total time-out and a cap on the answer's size; a request that breaks a bound, or
// that the client refuses to send, answers status 0 with the reason.
//
// A conditional write (If-Match, If-None-Match: *) or delete runs under a short exclusive WebDAV lock of
// the file: Apache checks the preconditions of two PUTs racing on one tag before either has written, and
// would let both succeed. While another writer holds the lock the answer is 412 as well. A server without
// locks (LOCK answered 405 or 501) gets the conditional request alone.
//
// Apache answers a PUT without an ETag; GET and list give it. Apache gives a file changed within the last
// second a weak ETag (W/"..."), which never matches If-Match: a caller that gets 412 with such a tag
// rereads and retries after that second.
//
// Blocking; call from a worker thread. One client may be used by several threads at once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mvinternal {

struct WebDavSettings {
    std::string baseUrl;                 // a collection URL ending in '/'
    std::string user, password;          // empty: no authentication
    long connectTimeoutMs = 5000;
    long requestTimeoutMs = 30000;       // whole request; a hanging server ends in status 0
    std::size_t maxResponseBytes = 16u << 20;
};

struct WebDavResponse {
    int status = 0;                      // HTTP status; 0: transport failure or refused locally (see error)
    std::string etag;                    // as the server sent it (may be weak, W/"...")
    std::vector<unsigned char> body;
    std::string error;                   // never contains the credentials
    bool ok() const { return status >= 200 && status < 300; }
};

struct WebDavEntry {
    std::string name;
    bool collection = false;
    std::string etag;
    std::uint64_t size = 0;
};

class WebDavClient {
public:
    // A base URL that checkWebDavUrl refuses, or that does not end in '/', makes every request answer
    // status 0.
    explicit WebDavClient(WebDavSettings settings);

    // Paths are relative to baseUrl, '/'-separated segments of [A-Za-z0-9._-] only (no "." or ".."
    // segment); anything else is refused with status 0.
    WebDavResponse get(const std::string& path);
    // ifMatch non-empty: If-Match; ifNoneMatchStar: If-None-Match: * (create only). 412 when refused.
    WebDavResponse put(const std::string& path, const void* data, std::size_t size,
                       const std::string& ifMatch = {}, bool ifNoneMatchStar = false);
    WebDavResponse remove(const std::string& path, const std::string& ifMatch = {});
    // MKCOL; 405 when it exists, also when another client made it at the same moment.
    WebDavResponse makeCollection(const std::string& path);
    // PROPFIND Depth 1; the collection itself left out; names are decoded last segments. An empty path
    // lists the base collection. A listing that does not parse answers status 0 and no entries.
    WebDavResponse list(const std::string& path, std::vector<WebDavEntry>& entries);

private:
    struct Request;
    WebDavResponse perform(const Request& request, std::string* lockToken = nullptr);
    // Under an exclusive WebDAV lock of the path, so that the preconditions and the write are one step.
    WebDavResponse performLocked(const Request& request);

    WebDavSettings mSettings;
    std::string mRefusal;                // why the settings cannot be used; empty when they can
};

} // namespace mvinternal
