#pragma once

// The library's own HTTP client: a request is built with a Builder and either run on the library's worker
// thread (send) or on the calling thread (execute). Listeners and the callback hear the result on the
// thread that ran the request; progress and cancelling work from any thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mvutil {

struct HttpRequestState;

class HttpRequest {
public:
    class Result {
    public:
        Result() = default;
        Result(int32_t status, std::vector<unsigned char> body)
            : mStatus(status), mBody(std::make_shared<const std::vector<unsigned char>>(std::move(body))) {}

        // 0 when no answer came.
        int32_t getStatusCode() const { return mStatus; }
        // Status 200 to 299.
        bool isSuccess() const { return mStatus >= 200 && mStatus <= 299; }
        bool isError() const { return !isSuccess(); }
        const std::vector<unsigned char>& getBody() const;
        std::string getBodyAsString() const;

    private:
        int32_t mStatus = 0;
        std::shared_ptr<const std::vector<unsigned char>> mBody;
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onHttpRequestFinished(const Result& result) = 0;
    };

    // A file in a form upload.
    struct Part {
        std::string fileName;
        std::string contentType;
        std::vector<unsigned char> data;
    };

    // The counts of a running request, in bytes; totals are 0 while unknown.
    struct ProgressCounts {
        int64_t uploadTotal = 0;
        int64_t uploaded = 0;
        int64_t downloadTotal = 0;
        int64_t downloaded = 0;
    };

    // What carries a request out. perform blocks; it reports progress as it goes and ends early, with a
    // failed result, once cancel was called (from any thread).
    class Implementation {
    public:
        using Progress = std::function<void(const ProgressCounts& counts)>;
        virtual ~Implementation() = default;
        virtual void setHeader(const std::string& name, const std::string& value) = 0;
        virtual void addPart(const std::string& name, const Part& part) = 0;
        virtual Result perform(const Progress& progress) = 0;
        virtual void cancel() = 0;
    };

    class Builder {
    public:
        explicit Builder(std::unique_ptr<Implementation> implementation);
        // A request through the platform's HTTP transport, bounded like every request of the library.
        // "host/path" is requested as "http://host/path".
        static Builder forUrl(const std::string& url, const std::string& method = "GET",
                              std::vector<unsigned char> body = {});

        Builder& setHeader(const std::string& name, const std::string& value);
        Builder& setHeaders(const std::map<std::string, std::string>& headers);
        // The request becomes a multipart form upload.
        Builder& addPart(const std::string& name, const Part& part);

        // Queues the request on the worker thread (main thread: the worker is made on first use); the
        // callback gets the result there after the listeners. The builder is used up: its later calls do
        // nothing.
        HttpRequest send(std::function<void(const Result& result)> callback);
        // Runs the request here and tells the listeners; the builder is used up.
        Result execute();

    private:
        std::shared_ptr<HttpRequestState> mState;
    };

    HttpRequest() = default;

    bool isValid() const { return mState != nullptr; }
    // The listener must live until it is removed or the result is in. Removing waits for a running
    // notification, so a removed listener is never called again.
    void addListener(Listener* listener);
    // Removes every occurrence.
    void removeListener(Listener* listener);
    ProgressCounts getProgressCounts() const;
    // 1 once the download has begun; else uploaded / upload total (0 while unknown).
    double getUploadProgress() const;
    // downloaded / download total; 0 while unknown.
    double getDownloadProgress() const;
    // Both directions together; 0 while unknown.
    double getProgress() const;
    void cancel();

private:
    friend class Builder;
    explicit HttpRequest(std::shared_ptr<HttpRequestState> state) : mState(std::move(state)) {}

    std::shared_ptr<HttpRequestState> mState;
};

} // namespace mvutil
