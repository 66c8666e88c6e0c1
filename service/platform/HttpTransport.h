#pragma once

// HTTP as the service library needs it: a request goes out, a status and a body come back. Only http and
// https are spoken, certificates are checked, and every request is bounded by a connect time-out, a total
// time-out and a cap on the body's size; a request that breaks a bound fails like a refused one.

#include "service/platform/PlatformSeam.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mvinternal {

struct HttpLimits {
    int64_t connectTimeoutMs = 10000;
    int64_t totalTimeoutMs = 60000;
    // A body that grows beyond this fails the request.
    uint64_t maxResponseBytes = 32u * 1024u * 1024u;
};

// One part of a multipart form upload.
struct HttpFormPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::vector<unsigned char> data;
};

struct HttpTransportRequest {
    std::string url;
    // A plain token ("GET", "POST", ...); anything else fails the request.
    std::string method = "GET";
    std::vector<unsigned char> body;
    // Names and values holding a line break are refused: they would smuggle headers in.
    std::vector<std::pair<std::string, std::string>> headers;
    // When not empty, the request is a multipart form post of these parts and the body is not sent.
    std::vector<HttpFormPart> parts;
    HttpLimits limits;
    // False answers a redirection itself, with its target in the response's redirectLocation.
    bool followRedirects = true;
    // Called from time to time while the request runs with (download total, downloaded, upload total,
    // uploaded) bytes, totals 0 while unknown; false cancels the request. May be empty.
    std::function<bool(int64_t, int64_t, int64_t, int64_t)> progress;
};

struct HttpTransportResponse {
    // False when no answer came: refused, timed out, too large, cancelled, a scheme other than http or
    // https, a certificate that does not check out.
    bool completed = false;
    // The server's status; 0 when not completed.
    int32_t status = 0;
    std::vector<unsigned char> body;
    // The absolute address a redirection points to, when the request did not follow it.
    std::string redirectLocation;
    // Why the request did not complete.
    std::string error;
};

class HttpTransport {
public:
    using Completion = std::function<void(HttpTransportResponse response)>;

    virtual ~HttpTransport() = default;

    // Blocks the calling thread until the answer is in. Any thread.
    virtual HttpTransportResponse perform(const HttpTransportRequest& request) = 0;
    // Returns at once; the completion runs once, later, on a transport thread. Any thread.
    virtual void send(HttpTransportRequest request, Completion completion) = 0;

    // The bounds every request of the library gets. Any thread; tests shorten them.
    static HttpLimits defaultLimits();
    static void setDefaultLimits(const HttpLimits& limits);
};

using HttpTransportSeam = PlatformSeam<HttpTransport>;
template <> HttpTransport& PlatformSeam<HttpTransport>::native();

} // namespace mvinternal
