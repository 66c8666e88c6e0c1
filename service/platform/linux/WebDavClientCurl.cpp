/*
 * Carries out WebDAV reads, writes, deletes, collection making and listing over libcurl. The
 * public methods check their arguments and build a Request; perform() turns it into one Exchange,
 * runs it and hands back a WebDavResponse. Writes and deletes that carry a precondition go through
 * performLocked(), which puts a LOCK before them and an UNLOCK after. Between calls the client
 * keeps its settings and the refusal found at construction. A local refusal or a failed transfer
 * comes back as error text, while the server's own answer comes back as a status.
 */
#include "service/net/WebDavClient.h"

#include "service/net/WebDavListing.h"
#include "service/net/WebDavUrl.h"
#include "service/platform/linux/CurlLibrary.h"
#include "service/util/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace mvinternal {

namespace {

// Names the wanted properties; an empty PROPFIND body would ask the server for all of them.
const char* const kPropfindBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/><D:getetag/><D:getcontentlength/></D:prop>"
    "</D:propfind>\n";

// Exclusive and for writing: while it is held, another client's write to the same path is refused,
// but reads go on.
const char* const kLockBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/></D:lockscope><D:locktype><D:write/></D:locktype>"
    "</D:lockinfo>\n";

const size_t kMaxPathLength = 1024;

bool isSegmentCharacter(char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char
    // above 0x7f can have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
}

// Only plain segments reach the server: nothing to escape, and no way to leave the base collection.
bool isSafePath(const std::string& path) {
    if (path.empty() || path.size() > kMaxPathLength) {
        return false;
    }
    size_t start = 0;
    while (true) {
        // At the last segment find gives npos, which min cuts down to the path's size. So
        // "a/b.txt" yields "a", then "b.txt" with end at the size. "/a", "a//b" and "a/" each
        // yield an empty segment and are refused.
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == ".." ||
            !std::all_of(segment.begin(), segment.end(), isSegmentCharacter)) {
            return false;
        }
        if (end == path.size()) {
            return true;
        }
        start = end + 1;
    }
}

// A collection may be named with one trailing '/'.
std::string withoutTrailingSlash(const std::string& path) {
    // Just one slash goes: "a//" becomes "a/", which isSafePath still refuses. "/" becomes empty,
    // which list() takes as the base collection and makeCollection() refuses.
    return !path.empty() && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

bool isHeaderValue(const std::string& value) {
    // A line break inside a value would end the header and begin another. Taking the character as
    // unsigned lets bytes above 0x7f through instead of counting them as negative.
    return std::none_of(value.begin(), value.end(), [](unsigned char c) { return c < ' ' || c == 0x7f; });
}

WebDavResponse refused(const std::string& why) {
    WebDavResponse response;
    response.error = why;
    return response;
}

// The path part of an http(s) URL, from its first '/' after the host.
std::string urlPath(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t pathStart = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
    return pathStart == std::string::npos ? "/" : url.substr(pathStart);
}

// One request's easy handle and what its options point at.
class Exchange {
public:
    // easyInit can fail, so handle() must be tested for null before set() or perform() is used.
    Exchange(const CurlLibrary& curl, std::size_t maxResponseBytes)
        : mCurl(curl), mEasy(curl.easyInit()), mMaxResponseBytes(maxResponseBytes) {}
    ~Exchange() {
        if (mEasy) {
            mCurl.easyCleanup(mEasy);
        }
        // Freed after the easy handle, whose options may still point at this list.
        mCurl.slistFreeAll(mHeaders);
    }
    // Not copyable, because libcurl holds pointers to this object and its error buffer, and a copy
    // would release the same handle twice.
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    CURL* handle() const { return mEasy; }
    // libcurl reads the value as the type the option calls for, so numbers must be passed as long
    // or curl_off_t; hence the L on the literals.
    template <typename Value> void set(CURLoption option, Value value) { mCurl.easySetopt(mEasy, option, value); }
    // libcurl copies the line, so the caller's string may go away at once.
    void addHeader(const std::string& line) { mHeaders = mCurl.slistAppend(mHeaders, line.c_str()); }

    // For a single run per object: the body gathers in a member and is moved out at the end.
    WebDavResponse perform() {
        set(CURLOPT_ERRORBUFFER, mErrorText);
        set(CURLOPT_WRITEFUNCTION, &Exchange::receive);
        set(CURLOPT_WRITEDATA, this);
        set(CURLOPT_HEADERFUNCTION, &Exchange::receiveHeader);
        set(CURLOPT_HEADERDATA, this);
        // A length announced beyond the cap fails before any byte is read; receive checks the rest.
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(mMaxResponseBytes));
        if (mHeaders) {
            set(CURLOPT_HTTPHEADER, mHeaders);
        }
        const CURLcode result = mCurl.easyPerform(mEasy);
        WebDavResponse response;
        // Only transfer failures land here. An HTTP status such as 404 still counts as CURLE_OK
        // and is returned as a status.
        if (result != CURLE_OK) {
            // An abort by receive() reaches libcurl as a plain write error, so mTooLarge is what
            // tells the real cause. Otherwise the detailed text is preferred, and the generic one
            // serves when libcurl left the buffer empty.
            response.error = mTooLarge || result == CURLE_FILESIZE_EXCEEDED
                                 ? "the answer is larger than " + std::to_string(mMaxResponseBytes) + " bytes"
                                 : (mErrorText[0] ? mErrorText : mCurl.easyStrerror(result));
            return response;
        }
        long status = 0;
        mCurl.easyGetinfo(mEasy, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        response.etag = std::move(mEtag);
        response.body = std::move(mBody);
        return response;
    }

    // The Lock-Token header of the last answer, as sent ("<opaquelocktoken:...>").
    const std::string& lockToken() const { return mLockToken; }

private:
    static size_t receive(char* bytes, size_t size, size_t count, void* self) {
        auto* exchange = static_cast<Exchange*>(self);
        const size_t length = size * count;
        // Written as a subtraction so that no sum can overflow; the body never exceeds the cap, so
        // the difference cannot wrap. With a cap of 100 and 90 bytes held, 10 more are accepted
        // and 11 are not.
        if (length > exchange->mMaxResponseBytes - exchange->mBody.size()) {
            exchange->mTooLarge = true;
            // Taking fewer bytes than were offered makes libcurl stop the transfer.
            return 0;
        }
        exchange->mBody.insert(exchange->mBody.end(), bytes, bytes + length);
        return length;
    }

    // Called for each header line, the status line included. Header names are compared in lower
    // case because HTTP ignores their case, and the value is all that follows the first colon, so
    // it may hold colons itself.
    static size_t receiveHeader(char* bytes, size_t size, size_t count, void* self) {
        auto* exchange = static_cast<Exchange*>(self);
        const size_t length = size * count;
        const std::string line(bytes, length);
        const size_t colon = line.find(':');
        const std::string name =
            colon == std::string::npos ? std::string() : mvutil::StringUtils::toLower(line.substr(0, colon));
        if (mvutil::StringUtils::startsWith(line, "HTTP/")) {
            // An interim answer (100 Continue) or a new one: its headers are not this answer's.
            exchange->mEtag.clear();
            exchange->mLockToken.clear();
        } else if (name == "etag") {
            exchange->mEtag = mvutil::StringUtils::trim(line.substr(colon + 1));
        } else if (name == "lock-token") {
            exchange->mLockToken = mvutil::StringUtils::trim(line.substr(colon + 1));
        }
        return length;
    }

    // Only a reference, so the library object must outlive the exchange.
    const CurlLibrary& mCurl;
    CURL* mEasy = nullptr;
    std::size_t mMaxResponseBytes;
    curl_slist* mHeaders = nullptr;
    std::vector<unsigned char> mBody;
    std::string mEtag;
    std::string mLockToken;
    bool mTooLarge = false;
    // libcurl writes here during the transfer. It starts zeroed so that an empty text shows that
    // no detail was given.
    char mErrorText[CURL_ERROR_SIZE] = {};
};

} // namespace

// One call as perform() needs it. The body is borrowed, not copied, so the caller's data must stay
// valid until the call returns, also when performLocked() copies the Request.
struct WebDavClient::Request {
    Request(std::string method, std::string path, const void* body = nullptr, std::size_t bodySize = 0,
            bool sendsBody = false)
        : method(std::move(method)), path(std::move(path)), body(body), bodySize(bodySize), sendsBody(sendsBody) {}

    std::string method;
    // Relative to the base URL, already checked.
    std::string path;
    const void* body = nullptr;
    std::size_t bodySize = 0;
    // Kept apart from bodySize so that a PUT of zero bytes still goes out as a request with an
    // empty body.
    bool sendsBody = false;
    // Whole lines in the form "Name: value".
    std::vector<std::string> headers;
};

// A bad setting does not throw: it is recorded in mRefusal, and perform() then answers each
// request with that text before touching the network.
WebDavClient::WebDavClient(WebDavSettings settings) : mSettings(std::move(settings)) {
    std::string why;
    if (!checkWebDavUrl(mSettings.baseUrl, why)) {
        mRefusal = "not a usable WebDAV address: " + why;
    } else if (mSettings.baseUrl.back() != '/') {
        mRefusal = "the WebDAV address must name a collection (end in '/')";
    } else if (!isHeaderValue(mSettings.user) || !isHeaderValue(mSettings.password) ||
               mSettings.user.find(':') != std::string::npos) {
        // Basic authentication joins name and password with a colon and splits at the first one,
        // so a colon in the name would shift the boundary.
        mRefusal = "the WebDAV user name or password holds characters it cannot hold";
    }
}

WebDavResponse WebDavClient::get(const std::string& path) {
    if (!isSafePath(path)) {
        return refused("not a plain path: " + path);
    }
    return perform(Request{"GET", path});
}

WebDavResponse WebDavClient::put(const std::string& path, const void* data, std::size_t size,
                                 const std::string& ifMatch, bool ifNoneMatchStar) {
    if (!isSafePath(path)) {
        return refused("not a plain path: " + path);
    }
    if (!isHeaderValue(ifMatch)) {
        return refused("an entity tag holding control characters");
    }
    Request request{"PUT", path, data, size, true};
    request.headers.push_back("Content-Type: application/octet-stream");
    if (!ifMatch.empty()) {
        request.headers.push_back("If-Match: " + ifMatch);
    }
    if (ifNoneMatchStar) {
        request.headers.push_back("If-None-Match: *");
    }
    // A plain overwrite needs one request; with a precondition, the check and the write have to
    // hold together, hence the lock.
    return ifMatch.empty() && !ifNoneMatchStar ? perform(request) : performLocked(request);
}

WebDavResponse WebDavClient::remove(const std::string& path, const std::string& ifMatch) {
    if (!isSafePath(path)) {
        return refused("not a plain path: " + path);
    }
    if (!isHeaderValue(ifMatch)) {
        return refused("an entity tag holding control characters");
    }
    Request request{"DELETE", path};
    // No entity tag means the delete is unconditional.
    if (ifMatch.empty()) {
        return perform(request);
    }
    request.headers.push_back("If-Match: " + ifMatch);
    return performLocked(request);
}

WebDavResponse WebDavClient::makeCollection(const std::string& path) {
    const std::string collection = withoutTrailingSlash(path);
    if (!isSafePath(collection)) {
        return refused("not a plain path: " + path);
    }
    // A collection that already exists is normally answered with 405, which is passed on, so
    // callers must expect it as well as success.
    const WebDavResponse made = perform(Request{"MKCOL", collection + "/"});
    // Apache answers 403 when another client made the collection between its check and its own attempt:
    // asked again, it says whether the collection is there now.
    return made.status == 403 ? perform(Request{"MKCOL", collection + "/"}) : made;
}

WebDavResponse WebDavClient::list(const std::string& path, std::vector<WebDavEntry>& entries) {
    // Cleared at the start, and again after a failed parse that may have added some, so a failure
    // leaves no entries behind.
    entries.clear();
    const std::string collection = withoutTrailingSlash(path);
    if (!collection.empty() && !isSafePath(collection)) {
        return refused("not a plain path: " + path);
    }
    const std::string relative = collection.empty() ? std::string() : collection + "/";
    Request request{"PROPFIND", relative, kPropfindBody, std::char_traits<char>::length(kPropfindBody), true};
    // Depth 1 covers the collection and its direct members, not the whole tree below.
    request.headers.push_back("Depth: 1");
    request.headers.push_back("Content-Type: application/xml; charset=utf-8");
    WebDavResponse response = perform(request);
    // 207 is the listing; anything else is the server's refusal, passed on as it came.
    if (response.status != 207) {
        return response;
    }
    std::string why;
    if (!parseWebDavListing(response.body.data(), response.body.size(), urlPath(mSettings.baseUrl) + relative,
                            entries, why)) {
        entries.clear();
        WebDavResponse failed = refused(why);
        // The unreadable answer travels with the error text, so the caller can still look at it.
        failed.body = std::move(response.body);
        return failed;
    }
    return response;
}

// Runs LOCK, then the request with the lock's token, then UNLOCK, so that no other client's write
// falls between the server's check of the precondition and the change itself.
WebDavResponse WebDavClient::performLocked(const Request& request) {
    Request lock("LOCK", request.path, kLockBody, std::char_traits<char>::length(kLockBody), true);
    // Long enough for the write; a writer that dies holding it blocks others only this long.
    const long seconds = std::max(5L, std::min(3600L, mSettings.requestTimeoutMs / 1000 + 5));
    // A request timeout of 30000 ms asks for 35 seconds; the result is held between 5 and 3600.
    // Depth 0 locks this one resource.
    lock.headers = {"Depth: 0", "Timeout: Second-" + std::to_string(seconds),
                    "Content-Type: application/xml; charset=utf-8"};
    std::string token;
    const WebDavResponse locked = perform(lock, &token);
    if (locked.status == 405 || locked.status == 501) {
        // A server without locks: the preconditions alone, which are not atomic there either.
        return perform(request);
    }
    // 423 means another client holds the lock. It is reported as 412, the status of a failed
    // precondition, so callers handle both ways of losing to another writer alike.
    if (locked.status == 423) {
        WebDavResponse busy;
        busy.status = 412;
        busy.error = "another writer is changing " + request.path;
        return busy;
    }
    if (!locked.ok()) {
        return locked;
    }
    // The token is copied into headers, so it must have its angle brackets, at least one character
    // between them and no control characters.
    if (token.size() < 3 || token.front() != '<' || token.back() != '>' || !isHeaderValue(token)) {
        return refused("the server locked " + request.path + " without a usable lock token");
    }
    Request guarded = request;
    // The token proves that this client holds the lock; without it the server would refuse the
    // write as locked. The If header wants it in parentheses, the Lock-Token header of UNLOCK
    // without.
    guarded.headers.push_back("If: (" + token + ")");
    WebDavResponse response = perform(guarded);
    Request unlock("UNLOCK", request.path);
    unlock.headers.push_back("Lock-Token: " + token);
    // A lock left behind (the server gone) runs out by itself.
    perform(unlock);
    // The caller gets the outcome of the write itself; whether the unlock worked does not change
    // it.
    return response;
}

WebDavResponse WebDavClient::perform(const Request& request, std::string* lockToken) {
    if (!mRefusal.empty()) {
        return refused(mRefusal);
    }
    const CurlLibrary* curl = CurlLibrary::get();
    if (!curl) {
        return refused("no HTTP library");
    }
    Exchange exchange(*curl, mSettings.maxResponseBytes);
    if (!exchange.handle()) {
        return refused("no transfer handle");
    }
    const std::string url = mSettings.baseUrl + request.path;
    const bool https = mvutil::StringUtils::startsWith(mvutil::StringUtils::toLower(url), "https:");
    exchange.set(CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    exchange.set(CURLOPT_NOSIGNAL, 1L);
    // Only the scheme of the address itself is allowed for the transfer.
    exchange.set(CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
    // A redirect is the server's answer, not followed: it could lead away from the checked address.
    exchange.set(CURLOPT_FOLLOWLOCATION, 0L);
    // The first option checks the certificate's chain, and the value 2 of the second checks that
    // it was issued for this host.
    exchange.set(CURLOPT_SSL_VERIFYPEER, 1L);
    exchange.set(CURLOPT_SSL_VERIFYHOST, 2L);
    // A proxy set in the environment is bypassed for the local machine.
    exchange.set(CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    exchange.set(CURLOPT_CONNECTTIMEOUT_MS, mSettings.connectTimeoutMs);
    exchange.set(CURLOPT_TIMEOUT_MS, mSettings.requestTimeoutMs);
    if (!mSettings.user.empty()) {
        // Set as options, never as part of the URL, so that neither shows in an error text.
        exchange.set(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        exchange.set(CURLOPT_USERNAME, mSettings.user.c_str());
        exchange.set(CURLOPT_PASSWORD, mSettings.password.c_str());
    }
    if (request.method == "GET") {
        exchange.set(CURLOPT_HTTPGET, 1L);
    } else {
        // This replaces only the verb; whether a body is sent is decided by the POST options
        // below.
        exchange.set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.sendsBody) {
        // libcurl does not copy this data, so it must last until perform() returns. The explicit
        // size lets it hold zero bytes, and "" stands in for an empty body because a null pointer
        // would make libcurl ask its read callback for data.
        exchange.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.bodySize));
        exchange.set(CURLOPT_POSTFIELDS, request.bodySize ? static_cast<const char*>(request.body) : "");
    }
    // No "Expect: 100-continue" wait before a large body.
    exchange.addHeader("Expect:");
    for (const std::string& header : request.headers) {
        exchange.addHeader(header);
    }
    WebDavResponse response = exchange.perform();
    // Only the LOCK request passes a pointer here; the text is empty if the answer had no such
    // header.
    if (lockToken) {
        *lockToken = exchange.lockToken();
    }
    if (!mSettings.password.empty()) {
        for (size_t at = response.error.find(mSettings.password); at != std::string::npos;
             at = response.error.find(mSettings.password, at)) {
            response.error.replace(at, mSettings.password.size(), "***");
        }
    }
    return response;
}

} // namespace mvinternal
