/*
 * Checks the HTTP request wrapper from status codes and progress numbers up to real traffic
 * against a loopback server. The first tests replace the transport with scripted implementations,
 * so counts, status and timing are fixed by the test; the last two go through the real transport.
 * Sent requests finish on a worker thread, so each test hands over a Completion callback and waits
 * for it before reading results. Objects that the callback or a listener writes to must stay alive
 * until that wait is over.
 */
#include "service/http/HttpRequest.h"

#include "service/platform/HttpTransport.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using mvutil::HttpRequest;

namespace {

using Counts = HttpRequest::ProgressCounts;

// Reports the counts it was given, then answers with the status.
class ScriptedImplementation : public HttpRequest::Implementation {
public:
    ScriptedImplementation(Counts counts, int32_t status) : mCounts(counts), mStatus(status) {}
    void setHeader(const std::string&, const std::string&) override {}
    void addPart(const std::string&, const HttpRequest::Part&) override {}
    HttpRequest::Result perform(const Progress& progress) override {
        // Reported before the result is returned, so the request already holds these counts when
        // its callback runs.
        progress(mCounts);
        return HttpRequest::Result(mStatus, {'o', 'k'});
    }
    void cancel() override {}

private:
    Counts mCounts;
    int32_t mStatus;
};

// Waits for the callback of a sent request.
class Completion {
public:
    std::function<void(const HttpRequest::Result&)> callback() {
        // The lambda keeps a bare pointer to this object, which must therefore outlive the
        // request's callback.
        return [this](const HttpRequest::Result& result) {
            std::lock_guard<std::mutex> lock(mMutex);
            mResult = result;
            mThread = std::this_thread::get_id();
            // Set under the same lock as the result and thread id, so a waiter that sees it true
            // also sees both of those.
            mDone = true;
            mChanged.notify_all();
        };
    }
    bool wait() {
        std::unique_lock<std::mutex> lock(mMutex);
        // The flag makes this work when the callback ran before the wait began, and ignores
        // spurious wake-ups. After ten seconds without a callback it gives false, so a stuck
        // request fails the test instead of hanging it.
        return mChanged.wait_for(lock, std::chrono::seconds(10), [this] { return mDone; });
    }
    // Reads without the lock, so call it only after wait() has returned true; thread() has the
    // same rule.
    HttpRequest::Result result() const { return mResult; }
    std::thread::id thread() const { return mThread; }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mDone = false;
    HttpRequest::Result mResult;
    std::thread::id mThread;
};

class RecordingListener : public HttpRequest::Listener {
public:
    RecordingListener(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
    void onHttpRequestFinished(const HttpRequest::Result& result) override {
        mLog->push_back(mName + " " + std::to_string(result.getStatusCode()));
        // Runs inside the notification, on the thread that delivers it, which lets a test change
        // the listener list while it is being walked.
        if (onFinished) {
            onFinished();
        }
    }
    std::function<void()> onFinished;

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

} // namespace

TEST(HttpRequestTest, OnlyStatusesFrom200To299Succeed) {
    struct Case {
        int32_t status;
        bool success;
    };
    const Case cases[] = {{0, false}, {199, false}, {200, true}, {299, true}, {300, false}, {404, false}};
    for (const Case& c : cases) {
        const HttpRequest::Result result(c.status, {'a', 'b'});
        EXPECT_EQ(result.isSuccess(), c.success) << c.status;
        EXPECT_EQ(result.isError(), !c.success) << c.status;
        EXPECT_EQ(result.getBodyAsString(), "ab");
    }
    EXPECT_TRUE(HttpRequest::Result().getBody().empty());
}

// The counts are upload total, uploaded, download total, downloaded. Totals of zero or less give 0
// rather than a division, as the first and last cases show.
TEST(HttpRequestTest, ProgressFractionsFollowTheCounts) {
    struct Case {
        Counts counts;
        double upload;
        double download;
        double overall;
    };
    // In the third case the upload fraction is 1.0, yet the overall value still uses the raw
    // counts: (20 + 50) / (100 + 200).
    const Case cases[] = {
        {{0, 0, 0, 0}, 0.0, 0.0, 0.0},
        {{100, 50, 0, 0}, 0.5, 0.0, 0.5},
        // Once the download has a size, the upload counts as done.
        {{100, 20, 200, 50}, 1.0, 0.25, 70.0 / 300.0},
        {{0, 0, 400, 400}, 1.0, 1.0, 1.0},
        {{-5, 3, -1, 2}, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        Completion completion;
        HttpRequest request = HttpRequest::Builder(std::make_unique<ScriptedImplementation>(c.counts, 200))
                                  .send(completion.callback());
        ASSERT_TRUE(completion.wait());
        // The counts can still be read from the request after it has finished.
        EXPECT_DOUBLE_EQ(request.getUploadProgress(), c.upload);
        EXPECT_DOUBLE_EQ(request.getDownloadProgress(), c.download);
        EXPECT_DOUBLE_EQ(request.getProgress(), c.overall);
    }

    // A default-made request has nothing behind it, and its getters answer with zeros.
    const HttpRequest empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.getProgress(), 0.0);
    EXPECT_EQ(empty.getProgressCounts().downloaded, 0);
}

// The callback comes after the listeners, so once the wait succeeds the log is complete and can be
// read here without a lock.
TEST(HttpRequestTest, ListenersHearTheResultInOrderThenTheCallbackOnTheWorkerThread) {
    std::vector<std::string> log;
    RecordingListener first(&log, "first");
    RecordingListener second(&log, "second");
    RecordingListener removed(&log, "removed");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();

    // The request waits until the listeners are in.
    class WaitingImplementation : public ScriptedImplementation {
    public:
        explicit WaitingImplementation(std::shared_future<void> start)
            : ScriptedImplementation({}, 201), mStart(std::move(start)) {}
        HttpRequest::Result perform(const Progress& progress) override {
            // Holds the worker until release.set_value(). Without it the request could finish
            // before the listeners below are added.
            mStart.wait();
            return ScriptedImplementation::perform(progress);
        }

    private:
        std::shared_future<void> mStart;
    };
    Completion completion;
    HttpRequest::Builder builder(std::make_unique<WaitingImplementation>(released));
    HttpRequest request = builder.send(completion.callback());
    ASSERT_TRUE(request.isValid());
    // The builder is used up.
    EXPECT_FALSE(builder.send(nullptr).isValid());

    // Takes out a listener that is next in line while "first" is being told. "removed" must then
    // stay silent, as the expected log shows.
    first.onFinished = [&] { request.removeListener(&removed); };
    request.addListener(&first);
    request.addListener(&removed);
    request.addListener(&second);
    // Adding twice, removing once and adding again must leave a single entry: "second" appears
    // once in the log.
    request.addListener(&second);
    request.removeListener(&second);
    request.addListener(&second);
    release.set_value();
    ASSERT_TRUE(completion.wait());
    EXPECT_EQ(log, (std::vector<std::string>{"first 201", "second 201"}));
    EXPECT_EQ(completion.result().getStatusCode(), 201);
    EXPECT_NE(completion.thread(), std::this_thread::get_id());
}

TEST(HttpRequestTest, RequestsThroughTheTransportCarryHeadersPartsAndBody) {
    kmtest::LoopbackHttpServer server([](const kmtest::LoopbackHttpServer::Request& request) {
        kmtest::LoopbackHttpServer::Reply reply;
        reply.status = 202;
        reply.body = request.method + " " + request.target;
        return reply;
    });
    // execute() blocks until the reply is there, so this request is certain to be received[0] and
    // the upload received[1].
    const HttpRequest::Result executed =
        HttpRequest::Builder::forUrl(server.url("/save"), "POST", {'s', 'a', 'v', 'e'})
            .setHeaders({{"X-B", "2"}, {"X-A", "1"}})
            .execute();
    EXPECT_EQ(executed.getStatusCode(), 202);
    EXPECT_EQ(executed.getBodyAsString(), "POST /save");

    Completion completion;
    // The address has no scheme in front of it, and the request still has to reach the server.
    HttpRequest::Builder::forUrl("127.0.0.1:" + std::to_string(server.port()) + "/upload", "POST")
        .addPart("picture", {"shot.jpg", "image/jpeg", {'J', 'P', 'G'}})
        .send(completion.callback());
    ASSERT_TRUE(completion.wait());
    EXPECT_TRUE(completion.result().isSuccess());

    const std::vector<kmtest::LoopbackHttpServer::Request> received = server.requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].body, "save");
    // Header names are looked up in lower case here, although they were sent as "X-A" and "X-B".
    EXPECT_EQ(received[0].headers.at("x-a"), "1");
    EXPECT_EQ(received[0].headers.at("x-b"), "2");
    EXPECT_NE(received[1].body.find("filename=\"shot.jpg\""), std::string::npos);
}

// The server takes the request and stays silent, so only cancel() can end it early. The callback
// still runs, with status 0.
TEST(HttpRequestTest, CancelEndsARunningRequestWithAFailure) {
    kmtest::LoopbackHttpServer server([](const kmtest::LoopbackHttpServer::Request&) {
        kmtest::LoopbackHttpServer::Reply reply;
        reply.behaviour = kmtest::LoopbackHttpServer::Behaviour::Silent;
        return reply;
    });
    Completion completion;
    const auto started = std::chrono::steady_clock::now();
    HttpRequest request = HttpRequest::Builder::forUrl(server.url("/wait")).send(completion.callback());
    // Waits until the server has seen the request, so that cancel() meets a running transfer and
    // not one that has yet to start. The five second limit keeps the loop from spinning forever if
    // no request arrives.
    while (server.requests().empty() && std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    request.cancel();
    ASSERT_TRUE(completion.wait());
    EXPECT_EQ(completion.result().getStatusCode(), 0);
    // Well before the library's own time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              std::chrono::milliseconds(mvinternal::HttpTransport::defaultLimits().totalTimeoutMs / 2));
}
