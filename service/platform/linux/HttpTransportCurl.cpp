// HTTP through libcurl: blocking requests on the caller's thread, and queued ones on one transport thread
// that runs them side by side.

#include "service/platform/HttpTransport.h"
#include "service/platform/linux/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace mvinternal {

namespace {

const char* const kNoLibrary = "no HTTP library";

bool isHttpsAddress(const std::string& url) {
    static const std::string scheme = "https://";
    return url.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Accepts letters, digits, '-' and '_' only, which keeps spaces, colons and line breaks out of the
// request line and header names. The cast is needed because isalnum is undefined for negative char
// values.
bool isToken(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

// A line break inside a header value would end that header and begin another, so prepare refuses
// such a value.
bool holdsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// One request's easy handle and everything its options point at.
class Transfer {
public:
    // Touches nothing of libcurl, so send can queue a Transfer before the library has been opened.
    explicit Transfer(HttpTransportRequest request) : mRequest(std::move(request)) {}
    // The easy handle goes first because its options point at the form and the header list. Both
    // of those may be null, which libcurl's free functions accept. mCurl is null if prepare
    // refused the request early or never ran.
    ~Transfer() {
        if (mEasy) {
            mCurl->easyCleanup(mEasy);
        }
        if (mCurl) {
            mCurl->mimeFree(mMime);
            mCurl->slistFreeAll(mHeaders);
        }
    }
    // libcurl keeps the address of this object and of its error buffer, so a Transfer must stay
    // where it is; jobs therefore hold it by unique_ptr.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* handle() const { return mEasy; }

    // False, with the reason in error, when the request cannot be sent as asked.
    bool prepare(const CurlLibrary& curl, std::string* error) {
        if (!isToken(mRequest.method)) {
            *error = "not a request method: " + mRequest.method;
            return false;
        }
        for (const auto& [name, value] : mRequest.headers) {
            if (!isToken(name) || holdsLineBreak(value)) {
                *error = "not a header: " + name;
                return false;
            }
        }
        mCurl = &curl;
        mEasy = curl.easyInit();
        if (!mEasy) {
            *error = "no transfer handle";
            return false;
        }
        mCurl->easySetopt(mEasy, CURLOPT_URL, mRequest.url.c_str());
        mCurl->easySetopt(mEasy, CURLOPT_ERRORBUFFER, mErrorText);
        // Keeps libcurl from using signals for its timeouts, which would not work reliably in a
        // program with several threads.
        mCurl->easySetopt(mEasy, CURLOPT_NOSIGNAL, 1L);
        // libcurl would read file:// and a dozen other schemes; the library speaks HTTP only, and a
        // request that began on https never follows a redirect down to http.
        mCurl->easySetopt(mEasy, CURLOPT_PROTOCOLS_STR, "http,https");
        mCurl->easySetopt(mEasy, CURLOPT_REDIR_PROTOCOLS_STR,
                          isHttpsAddress(mRequest.url) ? "https" : "http,https");
        mCurl->easySetopt(mEasy, CURLOPT_FOLLOWLOCATION, mRequest.followRedirects ? 1L : 0L);
        mCurl->easySetopt(mEasy, CURLOPT_MAXREDIRS, 5L);
        // 1 has the certificate chain checked, and 2 has the certificate's name checked against
        // the host; a connection needs both.
        mCurl->easySetopt(mEasy, CURLOPT_SSL_VERIFYPEER, 1L);
        mCurl->easySetopt(mEasy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Requests to the local machine go direct even where the environment names a proxy.
        mCurl->easySetopt(mEasy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
        mCurl->easySetopt(mEasy, CURLOPT_ACCEPT_ENCODING, "");
        mCurl->easySetopt(mEasy, CURLOPT_CONNECTTIMEOUT_MS,
                          static_cast<long>(mRequest.limits.connectTimeoutMs));
        // Covers the whole transfer, connecting included, so it also cuts short a longer connect
        // limit.
        mCurl->easySetopt(mEasy, CURLOPT_TIMEOUT_MS, static_cast<long>(mRequest.limits.totalTimeoutMs));
        // A length announced beyond the cap fails before any byte is read; the write step checks the rest.
        mCurl->easySetopt(mEasy, CURLOPT_MAXFILESIZE_LARGE,
                          static_cast<curl_off_t>(mRequest.limits.maxResponseBytes));
        mCurl->easySetopt(mEasy, CURLOPT_WRITEFUNCTION, &Transfer::receive);
        mCurl->easySetopt(mEasy, CURLOPT_WRITEDATA, this);
        // Progress reports are off by default; without this line reportProgress would never be
        // called and a request could not be cancelled through it.
        mCurl->easySetopt(mEasy, CURLOPT_NOPROGRESS, 0L);
        mCurl->easySetopt(mEasy, CURLOPT_XFERINFOFUNCTION, &Transfer::reportProgress);
        mCurl->easySetopt(mEasy, CURLOPT_XFERINFODATA, this);

        for (const auto& [name, value] : mRequest.headers) {
            // "Name;" is how libcurl sends a header with an empty value.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            // libcurl copies the text, so line may end with the loop step. The list itself is not
            // copied and has to live as long as the handle.
            mHeaders = mCurl->slistAppend(mHeaders, line.c_str());
        }
        if (mHeaders) {
            mCurl->easySetopt(mEasy, CURLOPT_HTTPHEADER, mHeaders);
        }
        setMethodAndBody();
        return true;
    }

    // Turns the transfer's result into the answer. Call it once, while the easy handle still
    // exists: it moves the body out and reads the status from the handle.
    HttpTransportResponse finish(CURLcode result) {
        HttpTransportResponse response;
        if (result != CURLE_OK) {
            // When receive stops a transfer, libcurl only knows of a failed write, so the size
            // limit is named here instead. Otherwise the detailed error text is used, or the
            // general one for the code if the buffer is empty.
            response.error = mTooLarge ? "the answer is larger than " +
                                             std::to_string(mRequest.limits.maxResponseBytes) + " bytes"
                                       : (mErrorText[0] ? mErrorText : mCurl->easyStrerror(result));
            return response;
        }
        long status = 0;
        mCurl->easyGetinfo(mEasy, CURLINFO_RESPONSE_CODE, &status);
        response.completed = true;
        // libcurl gives 0 when it has no response code; a transfer that still succeeded counts as
        // 200.
        response.status = status > 0 ? static_cast<int32_t>(status) : 200;
        response.body = std::move(mBody);
        char* location = nullptr;
        // Filled only when redirects are not followed, so the caller can decide about the next
        // address. The text belongs to the handle and is copied into the response.
        if (!mRequest.followRedirects && mCurl->easyGetinfo(mEasy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
            location) {
            response.redirectLocation = location;
        }
        return response;
    }

private:
    // Form parts take precedence over a plain body. A PUT with a body is set up as a POST and
    // renamed, a DELETE without one only gets its name, and a POST needs no renaming.
    void setMethodAndBody() {
        const std::string& method = mRequest.method;
        if (!mRequest.parts.empty()) {
            mMime = mCurl->mimeInit(mEasy);
            for (const HttpFormPart& part : mRequest.parts) {
                curl_mimepart* field = mCurl->mimeAddpart(mMime);
                mCurl->mimeName(field, part.name.c_str());
                // The length is passed, so data with zero bytes goes through whole; libcurl makes
                // its own copy.
                mCurl->mimeData(field, reinterpret_cast<const char*>(part.data.data()), part.data.size());
                if (!part.fileName.empty()) {
                    mCurl->mimeFilename(field, part.fileName.c_str());
                }
                if (!part.contentType.empty()) {
                    mCurl->mimeType(field, part.contentType.c_str());
                }
            }
            mCurl->easySetopt(mEasy, CURLOPT_MIMEPOST, mMime);
            if (method != "POST") {
                mCurl->easySetopt(mEasy, CURLOPT_CUSTOMREQUEST, method.c_str());
            }
            return;
        }
        if (method == "GET" && mRequest.body.empty()) {
            mCurl->easySetopt(mEasy, CURLOPT_HTTPGET, 1L);
            return;
        }
        if (method == "HEAD") {
            // Naming the method HEAD would not be enough: libcurl would still wait for a body that
            // never comes.
            mCurl->easySetopt(mEasy, CURLOPT_NOBODY, 1L);
            return;
        }
        if (method == "POST" || !mRequest.body.empty()) {
            // libcurl does not copy this body; it stays valid because mRequest lives as long as
            // the handle. An empty body is passed as "", since a null pointer would make libcurl
            // ask its read callback for data.
            mCurl->easySetopt(mEasy, CURLOPT_POSTFIELDSIZE_LARGE,
                              static_cast<curl_off_t>(mRequest.body.size()));
            mCurl->easySetopt(mEasy, CURLOPT_POSTFIELDS,
                              mRequest.body.empty() ? ""
                                                    : reinterpret_cast<const char*>(mRequest.body.data()));
        }
        if (method != "POST") {
            mCurl->easySetopt(mEasy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
    }

    // Collects the answer piece by piece. With a cap of 1000 and 900 bytes held, a piece of 100
    // still fits, while one of 101 sets mTooLarge. Returning 0 for a piece that has bytes makes
    // libcurl end the transfer with a write error.
    static size_t receive(char* bytes, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        const size_t length = size * count;
        if (transfer->mBody.size() + length > transfer->mRequest.limits.maxResponseBytes) {
            transfer->mTooLarge = true;
            return 0;
        }
        transfer->mBody.insert(transfer->mBody.end(), bytes, bytes + length);
        return length;
    }

    // A progress function that returns false cancels the request: any value but 0 makes libcurl
    // abort the transfer. It runs on the thread that drives the transfer, which for queued
    // requests is the transport thread.
    static int reportProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded,
                              curl_off_t uploadTotal, curl_off_t uploaded) {
        auto* transfer = static_cast<Transfer*>(self);
        if (transfer->mRequest.progress &&
            !transfer->mRequest.progress(downloadTotal, downloaded, uploadTotal, uploaded)) {
            return 1;
        }
        return 0;
    }

    HttpTransportRequest mRequest;
    // Set by prepare.
    const CurlLibrary* mCurl = nullptr;
    CURL* mEasy = nullptr;
    curl_slist* mHeaders = nullptr;
    curl_mime* mMime = nullptr;
    std::vector<unsigned char> mBody;
    bool mTooLarge = false;
    char mErrorText[CURL_ERROR_SIZE] = {};
};

// The answer to a request that never reached the network, carrying only the reason.
HttpTransportResponse refused(const std::string& reason) {
    HttpTransportResponse response;
    response.error = reason;
    return response;
}

// The two ways in are separate: perform uses a handle of its own and none of the members, while
// send puts a job in mIncoming for the transport thread. mMutex guards mIncoming and mStopping;
// the running transfers belong to the transport thread alone and need no lock.
class CurlHttpTransport : public HttpTransport {
public:
    // Requests still running are dropped unanswered: nobody is left to hear them.
    ~CurlHttpTransport() override {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // Set under the mutex so that refuseAll cannot test the flag, miss the change and then
            // sleep through the notification.
            mStopping = true;
        }
        // The thread sleeps in one of two places: refuseAll waits on the condition variable, run
        // in multiPoll. Hence both kinds of wake-up.
        mJobArrived.notify_one();
        if (mThread.joinable()) {
            if (mMulti) {
                mCurl->multiWakeup(mMulti);
            }
            // The thread uses mMulti until it ends, so the multi handle may be cleaned up only
            // after the join.
            mThread.join();
        }
        if (mMulti) {
            mCurl->multiCleanup(mMulti);
        }
    }

    // Blocks the caller until the answer or a limit is reached. Several threads may be in here at
    // once, as each has its own Transfer.
    HttpTransportResponse perform(const HttpTransportRequest& request) override {
        const CurlLibrary* curl = CurlLibrary::get();
        if (!curl) {
            return refused(kNoLibrary);
        }
        Transfer transfer(request);
        std::string error;
        if (!transfer.prepare(*curl, &error)) {
            return refused(error);
        }
        return transfer.finish(curl->easyPerform(transfer.handle()));
    }

    // The first call also opens the library and starts the thread, under the lock so that this
    // happens once. The completion runs later on the transport thread, also when the request is
    // refused.
    void send(HttpTransportRequest request, Completion completion) override {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mIncoming.push_back(Job{std::make_unique<Transfer>(std::move(request)), std::move(completion)});
            if (!mThread.joinable()) {
                // The library is opened with the first request, not with the program.
                mCurl = CurlLibrary::get();
                mMulti = mCurl ? mCurl->multiInit() : nullptr;
                mThread = std::thread(&CurlHttpTransport::run, this);
            }
        }
        mJobArrived.notify_one();
        if (mMulti) {
            // libcurl allows this call from another thread. A wake-up sent before the poll begins
            // is not lost: the next poll returns at once.
            mCurl->multiWakeup(mMulti);
        }
    }

private:
    struct Job {
        std::unique_ptr<Transfer> transfer;
        Completion completion;
    };

    static void complete(Job& job, HttpTransportResponse response) {
        if (job.completion) {
            job.completion(std::move(response));
        }
    }

    // Without the library every request fails, still on the transport thread as the completion promises.
    void refuseAll() {
        for (;;) {
            std::vector<Job> incoming;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mJobArrived.wait(lock, [this] { return mStopping || !mIncoming.empty(); });
                if (mStopping) {
                    return;
                }
                // Takes the whole queue so that completions run without the lock; one that calls
                // send again would otherwise deadlock.
                incoming.swap(mIncoming);
            }
            for (Job& job : incoming) {
                complete(job, refused(kNoLibrary));
            }
        }
    }

    // Each round takes in new jobs, moves all transfers on, answers the finished ones and then
    // sleeps until something happens. mStopping is looked at once per round.
    void run() {
        if (!mMulti) {
            refuseAll();
            return;
        }
        // Keyed by easy handle because that is how libcurl names a finished transfer.
        std::map<CURL*, Job> running;
        for (;;) {
            std::vector<Job> incoming;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                if (mStopping) {
                    break;
                }
                incoming.swap(mIncoming);
            }
            for (Job& job : incoming) {
                std::string error;
                // A request that cannot be prepared is answered here and never joins the running
                // ones.
                if (!job.transfer->prepare(*mCurl, &error)) {
                    complete(job, refused(error));
                    continue;
                }
                // Read before the job is moved into the map. The move passes on only the pointer,
                // so the addresses libcurl holds stay valid.
                CURL* handle = job.transfer->handle();
                mCurl->multiAddHandle(mMulti, handle);
                running.emplace(handle, std::move(job));
            }
            int active = 0;
            // Does what can be done without waiting, including the start of the transfers just
            // added.
            mCurl->multiPerform(mMulti, &active);
            int left = 0;
            while (CURLMsg* message = mCurl->multiInfoRead(mMulti, &left)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                auto found = running.find(message->easy_handle);
                // Copied first, because removing the handle makes the message invalid.
                const CURLcode result = message->data.result;
                mCurl->multiRemoveHandle(mMulti, message->easy_handle);
                if (found == running.end()) {
                    continue;
                }
                // Out of the map before the completion runs. The Transfer lives until the end of
                // this step, after finish has read from its handle, and by then the handle has
                // left the multi handle, as its cleanup requires.
                Job job = std::move(found->second);
                running.erase(found);
                complete(job, job.transfer->finish(result));
            }
            // Sleeps for at most a second; network activity, a libcurl timer or multiWakeup ends
            // it sooner, so a new request does not wait out the second.
            mCurl->multiPoll(mMulti, nullptr, 0, 1000, nullptr);
        }
        // Handles must leave the multi handle before they are cleaned up, which happens when the
        // map goes at the end of this function.
        for (auto& [handle, job] : running) {
            mCurl->multiRemoveHandle(mMulti, handle);
        }
    }

    // Both set with the thread, before it starts.
    const CurlLibrary* mCurl = nullptr;
    // Null when the library is missing or gives no multi handle; run then only refuses requests.
    CURLM* mMulti = nullptr;
    std::mutex mMutex;
    std::condition_variable mJobArrived;
    std::vector<Job> mIncoming;
    bool mStopping = false;
    std::thread mThread;
};

} // namespace

// Built on first use and destroyed at program exit, where the destructor stops the thread.
template <> HttpTransport& PlatformSeam<HttpTransport>::native() {
    static CurlHttpTransport transport;
    return transport;
}

} // namespace mvinternal
