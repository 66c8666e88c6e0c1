/*
 * Tests the news feature from the parsing of the server's short answer up to the page view's
 * lifetime. FrameworkWrapper builds the page address, and Framework uses it both to ask for counts
 * and to show the page, which goes to a WebPageHost if one is installed and otherwise to the
 * UrlOpener. The tests replace these outer parts through scoped seams, so no browser or dialog
 * really opens. Answers arrive through the main thread's queue, so a test drains it before
 * checking a callback. The stored "framework.news.lastviewed" value links the parts: it ends up in
 * the address and changes when the page is shown.
 */
#include "service/platform/FrameworkWrapper.h"

#include "service/core/Framework.h"
#include "service/platform/NewsView.h"
#include "service/platform/WebPageHost.h"
#include "support/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using mvinternal::FrameworkWrapper;
using mvinternal::NewsView;
using mvutil::Framework;

namespace {

using Counts = std::pair<int32_t, int32_t>;

Counts read(int32_t status, const std::string& body) {
    return FrameworkWrapper::readNewsCounts(status, reinterpret_cast<const unsigned char*>(body.data()), body.size());
}

// Pads with spaces on the left to exactly the given length. The tail must not be longer than that,
// because the unsigned subtraction would wrap around.
std::string endingWith(size_t length, const std::string& tail) {
    return std::string(length - tail.size(), ' ') + tail;
}

class NewsTest : public kmtest::ServiceLibraryTest {
protected:
    // Returns an empty string while nothing has been stored, which lets a test tell whether
    // startup wrote a value.
    std::string storedSince() {
        return gannet::GNUserDefault::sharedUserDefault()->getStringForKey("framework.news.lastviewed", "");
    }

    kmtest::RecordingUrlOpener opener;
    // Declared after the opener it points to, so it is destroyed first and the seam never refers
    // to a dead object.
    kmtest::ScopedSeam<mvinternal::UrlOpener> openerSeam{&opener};
};

// Keeps the clients it shows, so a test can play the page.
class RecordingPageHost : public mvinternal::WebPageHost {
public:
    void show(mvinternal::WebPageClient* client, const std::string& address) override {
        // The client is kept as a plain pointer without a reference, so a test that uses it after
        // the page closes has to retain it itself.
        shown.emplace_back(client, address);
    }
    void hide(mvinternal::WebPageClient* client) override { hidden.push_back(client); }

    std::vector<std::pair<mvinternal::WebPageClient*, std::string>> shown;
    std::vector<mvinternal::WebPageClient*> hidden;
};

} // namespace

TEST(NewsCountsTest, CountsComeFromShortAnswersOfStatus200Only) {
    const std::string counts = R"({"news":"3","updates":"2"})";
    struct Case {
        int32_t status;
        std::string body;
        Counts expected;
    };
    // Values must be digits in quotes, so a bare 3 counts as 0, and so does 99999999999, which
    // exceeds the int32_t maximum of 2147483647. The last of two equal keys wins, and braces are
    // not required. A body of 254 bytes is read and one of 255 is not. The byte ff is not valid
    // UTF-8 and voids the whole answer, while c3 a9 is valid and does no harm.
    const Case cases[] = {
        {200, counts, {3, 2}},
        {200, "{ \"updates\" :\n \"12\" , \"news\"\t:\"0\" }", {0, 12}},
        {200, R"("news":"1" "news":"5")", {5, 0}},
        {200, R"({"news":3,"updates":"x"})", {0, 0}},
        {200, R"({"news":"99999999999"})", {0, 0}},
        {200, endingWith(254, counts), {3, 2}},
        {200, endingWith(255, counts), {0, 0}},
        {404, counts, {0, 0}},
        {0, "", {0, 0}},
        {200, "\xff" + counts, {0, 0}},
        {200, "\xc3\xa9" + counts, {3, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.status, c.body), c.expected) << c.status << " " << c.body;
    }
}

TEST_F(NewsTest, PageAddressCarriesEncodedValuesAndTheFirstStartUntilThePageIsViewed) {
    FrameworkWrapper::startup();
    const std::string since = storedSince();
    ASSERT_FALSE(since.empty());

    const std::string address = FrameworkWrapper::getNewsPageUrl("", "");
    EXPECT_EQ(address.rfind("https://news.kestrelmoor.invalid/newsletter/?webview&platform=linux&lang=", 0), 0u)
        << address;
    EXPECT_NE(address.find("&version=" + FrameworkWrapper::getVersionNumber() + "&"), std::string::npos);
    // The 7 is the length of "&since=", so this compares the end of the address and shows that the
    // value comes last.
    EXPECT_EQ(address.substr(address.size() - since.size() - 7), "&since=" + since);

    // Reserved characters are percent-encoded, a space becomes %20 and not a plus sign, and é is
    // encoded as its two UTF-8 bytes.
    const std::string odd = FrameworkWrapper::getNewsPageUrl("https://example.test/n", "a&b=c d/é");
    EXPECT_EQ(odd.rfind("https://example.test/n?webview&platform=a%26b%3Dc%20d%2F%C3%A9&lang=", 0), 0u) << odd;
}

TEST_F(NewsTest, CheckAsksTheServerForTheItemCountAndAnswersInALaterFrame) {
    kmtest::CannedHttpTransport transport;
    kmtest::ScopedSeam<mvinternal::HttpTransport> transportSeam(&transport);
    struct Case {
        bool completed;
        int32_t status;
        std::string body;
        Counts expected;
    };
    const Case cases[] = {
        {true, 200, R"({"news":"3","updates":"2"})", {3, 2}},
        {true, 500, R"({"news":"3","updates":"2"})", {0, 0}},
        {false, 0, "", {0, 0}},
    };
    for (const Case& c : cases) {
        transport.reply.completed = c.completed;
        transport.reply.status = c.status;
        transport.reply.body.assign(c.body.begin(), c.body.end());
        // The optional separates a callback that never came from one that reported 0 and 0, which
        // is the expected answer to a failed request.
        std::optional<Counts> answer;
        Framework::checkNewsItems([&answer](int32_t news, int32_t updates) { answer = Counts(news, updates); }, "",
                                  "");
        EXPECT_FALSE(answer.has_value());
        drainQueue();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.expected);
    }
    EXPECT_EQ(transport.requests.back().url, FrameworkWrapper::getNewsPageUrl("", "") + "&itemCount");
}

TEST_F(NewsTest, ShownPageOpensInTheBrowserClosesOnceAndRecordsTheViewing) {
    FrameworkWrapper::startup();
    gannet::GNUserDefault::sharedUserDefault()->setStringForKey("framework.news.lastviewed", "5");
    // Taken before the page is shown, because showing it replaces the stored value. The opened
    // address must still carry since=5, the previous viewing. The page address is the first
    // argument here but the last one of showNewsPage.
    const std::string address = FrameworkWrapper::getNewsPageUrl("https://example.test/news", "");
    int closed = 0;
    Framework::showNewsPage([&closed] { ++closed; }, "", "https://example.test/news");
    EXPECT_NE(storedSince(), "5");
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(kmtest::runMainThreadTasksUntil([&] { return closed > 0; }));
    EXPECT_EQ(opener.opened, std::vector<std::string>{address});
    // Runs whatever is still queued, so that a second close callback would be counted.
    drainQueue();
    EXPECT_EQ(closed, 1);
}

TEST_F(NewsTest, PageThatCannotOpenShowsAnErrorWhoseButtonCloses) {
    kmtest::RecordingDialogPresenter presenter;
    kmtest::ScopedSeam<mvinternal::DialogPresenter> presenterSeam(&presenter);
    opener.opens = false;
    int closed = 0;
    Framework::showNewsPage([&closed] { ++closed; }, "", "");
    drainQueue();
    ASSERT_EQ(presenter.alerts.size(), 1u);
    EXPECT_EQ(presenter.alerts[0].title, "Error");
    EXPECT_EQ(presenter.alerts[0].cancelButton, "OK");
    EXPECT_EQ(closed, 0);
    // Presses the first button of the first alert. Until then the callback is held back, so the
    // caller does not go on behind the error.
    presenter.press(0, 0);
    drainQueue();
    EXPECT_EQ(closed, 1);
}

TEST(NewsViewTest, LinksCloseAreSwallowedLoadOrOpenOutside) {
    const std::string page = "https://example.test/news?webview";
    struct Case {
        std::string address;
        NewsView::Navigation expected;
    };
    const Case cases[] = {
        {"action://close", NewsView::Navigation::Close},
        {"action://share", NewsView::Navigation::Ignore},
        {"action://", NewsView::Navigation::Ignore},
        {page, NewsView::Navigation::Load},
        {"https://example.test/other", NewsView::Navigation::OpenOutside},
        {"HTTP://example.test/", NewsView::Navigation::OpenOutside},
        {"file:///etc/passwd", NewsView::Navigation::Ignore},
        {"mailto:someone@example.test", NewsView::Navigation::Ignore},
        {"javascript:alert(1)", NewsView::Navigation::Ignore},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NewsView::navigationFor(c.address, page), c.expected) << c.address;
    }
}

TEST_F(NewsTest, ViewFollowsThePageAnswersOnceAndLetsItselfGoOnClose) {
    RecordingPageHost host;
    kmtest::ScopedSeam<mvinternal::WebPageHost> hostSeam(&host);
    kmtest::RecordingDialogPresenter presenter;
    kmtest::ScopedSeam<mvinternal::DialogPresenter> presenterSeam(&presenter);
    int closed = 0;
    Framework::showNewsPage([&closed] { ++closed; }, "", "https://example.test/news");
    ASSERT_EQ(host.shown.size(), 1u);
    auto* view = dynamic_cast<NewsView*>(host.shown[0].first);
    ASSERT_NE(view, nullptr);
    // The view drops its own reference on close, so this one keeps it alive for the checks that
    // follow. It is taken before the pool is popped, which releases the pending autoreleased
    // references and makes the count exact.
    gannet::GNRetained<NewsView> held(view);
    gannet::GNPoolManager::sharedPoolManager()->pop();
    // The test's reference and the view's own.
    EXPECT_EQ(view->retainCount(), 2u);

    EXPECT_TRUE(view->shouldStartLoad(host.shown[0].second));
    EXPECT_FALSE(view->shouldStartLoad("https://example.test/elsewhere"));
    EXPECT_FALSE(view->shouldStartLoad("file:///etc/passwd"));
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://example.test/elsewhere"});
    // The failed address is a picture's and not the page's, so no error dialog appears and the
    // view stays open.
    view->didFailLoad("https://example.test/picture.png", "gone");
    EXPECT_TRUE(presenter.alerts.empty());

    EXPECT_FALSE(view->shouldStartLoad("action://close"));
    // A repeated close is swallowed as well, but it neither hides the page nor calls back a second
    // time.
    EXPECT_FALSE(view->shouldStartLoad("action://close"));
    EXPECT_EQ(host.hidden, std::vector<mvinternal::WebPageClient*>{view});
    EXPECT_EQ(view->retainCount(), 1u);
    drainQueue();
    EXPECT_EQ(closed, 1);
}
