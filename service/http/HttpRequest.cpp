/*
 * Builds HTTP requests, runs them and hands out their results and progress. A builder fills an
 * implementation held in a shared state; send moves that state into a worker task and a returned
 * handle, while execute runs it on the calling thread. Both go through the state's perform, which
 * blocks in the implementation and then notifies the listeners; the callback given to send follows
 * them. Handles read counts, change listeners and cancel under the state's mutex, which is not
 * held while the transfer itself runs.
 */
#include "service/http/HttpRequest.h"

#include "service/core/WorkerThread.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/HttpTransport.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace mvutil {

// Shared by the builder, the handles and the running task.
struct HttpRequestState {
    std::unique_ptr<HttpRequest::Implementation> implementation;
    HttpRequest::ProgressCounts counts;
    std::vector<HttpRequest::Listener*> listeners;
    std::function<void(const HttpRequest::Result&)> callback;
    // Recursive: a listener or the callback may remove listeners or cancel while it is being called.
    mutable std::recursive_mutex mutex;

    HttpRequest::Result perform() {
        HttpRequest::Result result = implementation->perform([this](const HttpRequest::ProgressCounts& now) {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            counts = now;
        });
        std::lock_guard<std::recursive_mutex> lock(mutex);
        // A copy is walked because a listener may add or remove entries from inside its call,
        // which would invalidate iterators of the live list. Listeners added meanwhile are not
        // called in this round.
        const std::vector<HttpRequest::Listener*> notified = listeners;
        for (HttpRequest::Listener* listener : notified) {
            // One removed by an earlier listener is not called.
            if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) {
                listener->onHttpRequestFinished(result);
            }
        }
        return result;
    }
};

namespace {

using mvinternal::HttpTransport;
using mvinternal::HttpTransportRequest;

// A request carried by the platform's HTTP transport.
class TransportImplementation : public HttpRequest::Implementation {
public:
    TransportImplementation(const std::string& url, const std::string& method, std::vector<unsigned char> body) {
        mRequest.url = mvinternal::FrameworkWrapper::completeAddress(url);
        mRequest.method = method;
        mRequest.body = std::move(body);
    }

    void setHeader(const std::string& name, const std::string& value) override {
        mRequest.headers.emplace_back(name, value);
    }

    void addPart(const std::string& name, const HttpRequest::Part& part) override {
        mRequest.parts.push_back(mvinternal::HttpFormPart{name, part.fileName, part.contentType, part.data});
    }

    HttpRequest::Result perform(const Progress& progress) override {
        // A request cancelled beforehand does not reach the transport and gives the default
        // result, status 0.
        if (mCancelled) {
            return HttpRequest::Result();
        }
        HttpTransportRequest request = mRequest;
        request.limits = HttpTransport::defaultLimits();
        // The transport reports download first, the counts hold upload first: (100, 40, 10, 10)
        // becomes upload 10 of 10 and download 40 of 100. Capturing progress by reference works
        // because perform blocks until the transfer is over.
        request.progress = [this, &progress](int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal,
                                             int64_t uploaded) {
            if (progress) {
                progress(HttpRequest::ProgressCounts{uploadTotal, uploaded, downloadTotal, downloaded});
            }
            // False asks the transport to stop, so a cancel takes effect at a progress report.
            return !mCancelled;
        };
        mvinternal::HttpTransportResponse response = mvinternal::HttpTransportSeam::get().perform(request);
        // A completed answer keeps its status and body whatever the status, 404 included; an
        // incomplete one gives status 0.
        if (!response.completed) {
            return HttpRequest::Result();
        }
        return HttpRequest::Result(response.status, std::move(response.body));
    }

    void cancel() override { mCancelled = true; }

private:
    HttpTransportRequest mRequest;
    // Atomic because cancel may come from another thread while perform reads it; nothing sets it
    // back.
    std::atomic<bool> mCancelled{false};
};

double fraction(int64_t part, int64_t total) {
    // The cast comes before the division: 1 of 4 gives 0.25, where integers would give 0.
    return total > 0 ? static_cast<double>(part) / static_cast<double>(total) : 0.0;
}

} // namespace

const std::vector<unsigned char>& HttpRequest::Result::getBody() const {
    // Gives results without a body something to refer to. Otherwise the returned reference lasts
    // as long as some copy of the result holds the shared body.
    static const std::vector<unsigned char> empty;
    return mBody ? *mBody : empty;
}

std::string HttpRequest::Result::getBodyAsString() const {
    const std::vector<unsigned char>& body = getBody();
    return std::string(body.begin(), body.end());
}

HttpRequest::Builder::Builder(std::unique_ptr<Implementation> implementation)
    : mState(std::make_shared<HttpRequestState>()) {
    mState->implementation = std::move(implementation);
}

HttpRequest::Builder HttpRequest::Builder::forUrl(const std::string& url, const std::string& method,
                                                  std::vector<unsigned char> body) {
    return Builder(std::make_unique<TransportImplementation>(url, method, std::move(body)));
}

HttpRequest::Builder& HttpRequest::Builder::setHeader(const std::string& name, const std::string& value) {
    if (mState) {
        mState->implementation->setHeader(name, value);
    }
    return *this;
}

HttpRequest::Builder& HttpRequest::Builder::setHeaders(const std::map<std::string, std::string>& headers) {
    for (const auto& [name, value] : headers) {
        setHeader(name, value);
    }
    return *this;
}

HttpRequest::Builder& HttpRequest::Builder::addPart(const std::string& name, const Part& part) {
    if (mState) {
        mState->implementation->addPart(name, part);
    }
    return *this;
}

HttpRequest HttpRequest::Builder::send(std::function<void(const Result& result)> callback) {
    // Moving the state out leaves the builder's pointer null, which is what its later calls check.
    std::shared_ptr<HttpRequestState> state = std::move(mState);
    if (!state) {
        return HttpRequest();
    }
    state->callback = std::move(callback);
    // The task owns a share of the state, so the request still runs when the returned handle is
    // dropped. The callback is stored before the task is queued, and is called with the mutex
    // held.
    WorkerThread::sharedInstance()->addTask([state] {
        const Result result = state->perform();
        std::lock_guard<std::recursive_mutex> lock(state->mutex);
        if (state->callback) {
            state->callback(result);
        }
    });
    return HttpRequest(state);
}

HttpRequest::Result HttpRequest::Builder::execute() {
    std::shared_ptr<HttpRequestState> state = std::move(mState);
    return state ? state->perform() : Result();
}

void HttpRequest::addListener(Listener* listener) {
    if (mState) {
        std::lock_guard<std::recursive_mutex> lock(mState->mutex);
        mState->listeners.push_back(listener);
    }
}

void HttpRequest::removeListener(Listener* listener) {
    if (mState) {
        std::lock_guard<std::recursive_mutex> lock(mState->mutex);
        auto& listeners = mState->listeners;
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
}

HttpRequest::ProgressCounts HttpRequest::getProgressCounts() const {
    if (!mState) {
        return ProgressCounts();
    }
    std::lock_guard<std::recursive_mutex> lock(mState->mutex);
    return mState->counts;
}

double HttpRequest::getUploadProgress() const {
    // One snapshot serves the whole calculation, so the numbers come from the same report.
    const ProgressCounts counts = getProgressCounts();
    return counts.downloadTotal > 0 ? 1.0 : fraction(counts.uploaded, counts.uploadTotal);
}

double HttpRequest::getDownloadProgress() const {
    const ProgressCounts counts = getProgressCounts();
    return fraction(counts.downloaded, counts.downloadTotal);
}

double HttpRequest::getProgress() const {
    const ProgressCounts counts = getProgressCounts();
    // Upload 100 of 100 and download 50 of 300 give 150 / 400 = 0.375.
    return fraction(counts.uploaded + counts.downloaded, counts.uploadTotal + counts.downloadTotal);
}

void HttpRequest::cancel() {
    if (mState) {
        std::lock_guard<std::recursive_mutex> lock(mState->mutex);
        mState->implementation->cancel();
    }
}

} // namespace mvutil
