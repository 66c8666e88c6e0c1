// The more-games service on this platform: the archive unpacked safely, the background refresh against a
// loopback server, the page backend's display and the continue strip's layout.
#include "service/moregames/MoreGamesManager.h"
#include "service/platform/MGViewController.h"
#include "service/platform/MoreGamesArchive.h"
#include "service/platform/MoreGamesBackendRichMoreGames.h"
#include "service/platform/MoreGamesThread.h"
#include "service/platform/PlatformUserDefaults.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/ServiceTestSupport.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using mvinternal::MoreGamesArchive;
using mvinternal::MoreGamesThread;

namespace {

// One entry for moreGamesZip. The name goes into the archive exactly as given, so "img/" makes a
// folder entry and "../x" keeps its parent step.
struct MoreGamesEntry {
    std::string name;
    std::string data;
    // Turns the entry into a symbolic link, with data as the link's target: {"link", "/etc", true}
    // points at /etc.
    bool link = false;
};

// A zip archive of the entries (deflated), as bytes.
std::string moreGamesZip(const std::vector<MoreGamesEntry>& entries) {
    // zipOpen64 is given a path, so the archive is built as a file here and read back as bytes.
    // The folder has to live until the return statement has read it.
    kmtest::TemporaryFolder scratch;
    const std::string path = scratch.path("archive.zip");
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const MoreGamesEntry& entry : entries) {
        zip_fileinfo info{};
        if (entry.link) {
            // Zip entries made on Unix keep the file mode in the upper 16 bits of the external
            // attributes, hence the shift. S_IFLNK in that mode is what makes an extractor see a
            // link instead of a plain file.
            info.external_fa = static_cast<uLong>(S_IFLNK | 0777) << 16;
        }
        // The negative window bits give raw deflate data without a zlib header, which is what the
        // zip format stores. In (3 << 8) | 20 the upper byte 3 names Unix as the creating system,
        // so that the mode set above has a meaning to the reader, and 20 stands for version 2.0 of
        // the format.
        zipOpenNewFileInZip4(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0,
                             -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20, 0);
        zipWriteInFileInZip(archive, entry.data.data(), static_cast<unsigned>(entry.data.size()));
        zipCloseFileInZip(archive);
    }
    // Closing writes the central directory at the end of the file. Read before this, the bytes
    // would not form a complete archive.
    zipClose(archive, nullptr);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(const fs::path& path) {
    // A file that cannot be opened reads as "", so a missing page fails a comparison with its
    // expected text instead of throwing.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file below the folder, relative.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    // Folders are listed as well as files. The order of a directory walk is unspecified, so the
    // result is sorted before a caller looks at its first element.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(MoreGamesArchiveTest, APageUnpacksWithItsFoldersAndHostileArchivesUnpackNothingOutside) {
    std::vector<MoreGamesEntry> many;
    // The entries are empty, so this archive can be refused for their number but not for their
    // unpacked size.
    for (int i = 0; i < 10000; ++i) {
        many.push_back({"f" + std::to_string(i), ""});
    }
    struct Case {
        const char* what;
        std::string archive;
        MoreGamesArchive::Result result;
    };
    // The refused cases each break one rule: a path leaving the folder, an absolute path, a link,
    // too many entries or too much data. The 65 MiB of zeros deflate to a tiny fraction of that,
    // so the archive itself stays small and the size only shows while unpacking. Text that is no
    // zip at all gives CannotOpen, which is kept apart from Refused.
    const Case cases[] = {
        {"page", moreGamesZip({{"index.html", "<p>games</p>"}, {"img/", ""}, {"img/a.png", "png"}}),
         MoreGamesArchive::Result::Unpacked},
        {"parent", moreGamesZip({{"ok.txt", "1"}, {"../x", "escaped"}}), MoreGamesArchive::Result::Refused},
        {"absolute", moreGamesZip({{"/tmp/km-more-games-absolute", "escaped"}}), MoreGamesArchive::Result::Refused},
        {"inner parent", moreGamesZip({{"a/../../x", "escaped"}}), MoreGamesArchive::Result::Refused},
        {"link", moreGamesZip({{"link", "/etc", true}}), MoreGamesArchive::Result::Refused},
        {"10,000 entries", moreGamesZip(many), MoreGamesArchive::Result::Refused},
        {"bomb", moreGamesZip({{"zeros", std::string(65u * 1024u * 1024u, '\0')}}), MoreGamesArchive::Result::Refused},
        {"not a zip", "plain text", MoreGamesArchive::Result::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kmtest::TemporaryFolder root;
        const std::string archive = root.write("page.zip", c.archive);
        // The target folder exists before unpack is called, and each case gets a new root, so no
        // case sees files of the one before.
        fs::create_directory(root.path("out"));
        EXPECT_EQ(MoreGamesArchive::unpack(archive, root.path("out"), MoreGamesArchive::Limits()), c.result);
        if (c.result == MoreGamesArchive::Result::Unpacked) {
            EXPECT_EQ(readText(root.path("out/img/a.png")), "png");
        }
        // Nothing beside the archive and the folder.
        EXPECT_EQ(filesBelow(root.path()).front(), "out");
        // Taken from "out", both "../x" and "a/../../x" end at this path. It needs its own check
        // because "x" sorts after "out" and "page.zip", so the first name in the sorted list would
        // not reveal it.
        EXPECT_FALSE(fs::exists(root.path("x")));
    }
    EXPECT_FALSE(fs::exists("/tmp/km-more-games-absolute"));
}

namespace {

class MoreGamesRefreshTest : public kmtest::ServiceLibraryTest {
protected:
    // The job holds the writable folder with a trailing slash, the server's address and the
    // checksum known so far. That checksum is passed in here and is independent of the "mg_md5"
    // preference, which the tests set separately.
    MoreGamesThread::Job job(const std::string& server, const std::string& stored = "") const {
        return {folders.writable.path() + "/", server, stored};
    }
    fs::path page() const { return fs::path(folders.writable.path()) / "mg"; }
    void writePage(const std::string& text) const {
        fs::create_directories(page());
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the refresh can look at it.
        std::ofstream(page() / "index.html") << text;
    }
    // Serves the checksum text and the archive, counting the archive's downloads.
    kmtest::LoopbackHttpServer::Handler serving(const std::string& checksum, const std::string& archive) {
        // Both texts are captured by value, since the handler is kept by the server and may
        // outlive the caller's arguments. Other targets get 404, so a request for a wrong name
        // cannot pass as an answer.
        return [checksum, archive](const kmtest::LoopbackHttpServer::Request& request) {
            kmtest::LoopbackHttpServer::Reply reply;
            if (request.target == "/ios.md5") {
                reply.body = checksum;
            } else if (request.target == "/ios.zip") {
                reply.body = archive;
            } else {
                reply.status = 404;
            }
            return reply;
        };
    }
    // No temporary archive or folder stays beside "mg/".
    void expectNoLeftovers() const {
        for (const auto& entry : fs::directory_iterator(folders.writable.path())) {
            // rfind with start position 0 matches only at the beginning, so the result is 0
            // exactly for names starting with "mg.". The page folder "mg" has no dot and passes.
            EXPECT_NE(entry.path().filename().string().rfind("mg.", 0), 0u) << entry.path();
        }
    }
    static size_t archiveRequests(const kmtest::LoopbackHttpServer& server) {
        size_t count = 0;
        for (const auto& request : server.requests()) {
            count += request.target == "/ios.zip" ? 1 : 0;
        }
        return count;
    }
};

} // namespace

// An unused port makes the connection fail at once, without a wait for a timeout. The folder must
// exist even so, and comparing the whole log text proves that the one line is all that was
// written.
TEST_F(MoreGamesRefreshTest, WithTheServerDownTheFolderIsMadeAndOneLineLogged) {
    const std::string server = "http://127.0.0.1:" + std::to_string(kmtest::LoopbackHttpServer::unusedPort());
    kmtest::LogCapture capture;
    EXPECT_EQ(MoreGamesThread::work(job(server)), MoreGamesThread::Outcome::NoChecksum);
    const std::string log = capture.take();
    EXPECT_TRUE(fs::is_directory(page()));
    EXPECT_TRUE(fs::is_empty(page()));
    EXPECT_EQ(log, "Gannet: Error: Error finding md5. Probably server down.\n");
    expectNoLeftovers();
}

TEST_F(MoreGamesRefreshTest, TheChecksumIsAVersionTagComparedAsTrimmedText) {
    const std::string archive = moreGamesZip({{"index.html", "new page"}});
    struct Case {
        const char* what;
        std::string served;
        std::string stored;
        bool pagePresent;
        MoreGamesThread::Outcome outcome;
        std::string storedAfter;
    };
    // The served text is not a digest of the archive, yet "abc" is accepted, so it works purely as
    // a tag. "abc\r\n" equals a stored "abc" after trimming, while "ABC" differs and brings a
    // download. An equal tag is not enough when the page is missing.
    const Case cases[] = {
        {"nothing stored", "abc", "", false, MoreGamesThread::Outcome::Replaced, "abc"},
        {"same, page present", "abc", "abc", true, MoreGamesThread::Outcome::UpToDate, ""},
        {"same, page missing", "abc", "abc", false, MoreGamesThread::Outcome::Replaced, "abc"},
        {"trailing line end", "abc\r\n", "abc", true, MoreGamesThread::Outcome::UpToDate, ""},
        {"letter case", "ABC", "abc", true, MoreGamesThread::Outcome::Replaced, "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the page unpacked by an earlier case would still be there in the "page
        // missing" case, which would then count as up to date.
        fs::remove_all(page());
        if (c.pagePresent) {
            writePage("old page");
        }
        // Cleared so that the later check shows whether this run wrote the preference. That is why
        // storedAfter is empty for the cases that are up to date: nothing is written then.
        mvinternal::PlatformUserDefaults::setString("mg_md5", "");
        kmtest::LoopbackHttpServer server(serving(c.served, archive));
        EXPECT_EQ(MoreGamesThread::work(job(server.url(""), c.stored)), c.outcome);
        // The queue is drained before the preference is read, so a write handed to the main thread
        // has also taken place by then.
        drainQueue();
        const bool replaced = c.outcome == MoreGamesThread::Outcome::Replaced;
        EXPECT_EQ(archiveRequests(server), replaced ? 1u : 0u);
        EXPECT_EQ(readText(page() / "index.html"), replaced ? "new page" : "old page");
        EXPECT_EQ(mvinternal::PlatformUserDefaults::getString("mg_md5"), c.storedAfter);
        expectNoLeftovers();
    }
}

TEST_F(MoreGamesRefreshTest, AFailedRefreshKeepsTheOldPageAndChecksum) {
    // The default limits are shared by the whole process, so they are kept here and put back at
    // the end. The shortened total of 1.5 seconds lets the stalling, trickling and endless answers
    // fail quickly.
    mvinternal::HttpLimits limits = mvinternal::HttpTransport::defaultLimits();
    mvinternal::HttpLimits shortened = limits;
    shortened.totalTimeoutMs = 1500;
    mvinternal::HttpTransport::setDefaultLimits(shortened);
    using Behaviour = kmtest::LoopbackHttpServer::Behaviour;
    struct Case {
        const char* what;
        kmtest::LoopbackHttpServer::Reply checksum;
        kmtest::LoopbackHttpServer::Reply archive;
        MoreGamesThread::Outcome outcome;
    };
    const auto answer = [](const std::string& body) {
        kmtest::LoopbackHttpServer::Reply reply;
        reply.body = body;
        return reply;
    };
    const auto misbehave = [](Behaviour behaviour) {
        kmtest::LoopbackHttpServer::Reply reply;
        reply.behaviour = behaviour;
        reply.announcedLength = 1000;
        return reply;
    };
    // The cases follow the refresh from step to step: no usable checksum, no complete archive, an
    // archive that does not open, and one that opens but is refused. The last has a valid
    // index.html ahead of the bad entry, so it also shows that a partly unpacked page does not
    // replace the old one.
    const Case cases[] = {
        {"checksum stalls", misbehave(Behaviour::Silent), answer(""), MoreGamesThread::Outcome::NoChecksum},
        {"checksum too long", answer(std::string(2000, 'a')), answer(""), MoreGamesThread::Outcome::NoChecksum},
        {"archive trickles", answer("new"), misbehave(Behaviour::Trickle), MoreGamesThread::Outcome::NoArchive},
        {"archive endless", answer("new"), misbehave(Behaviour::Endless), MoreGamesThread::Outcome::NoArchive},
        {"archive broken", answer("new"), answer("PK not really"), MoreGamesThread::Outcome::CannotOpen},
        {"archive hostile", answer("new"),
         answer(moreGamesZip({{"index.html", "hostile"}, {"../escape.html", "x"}})),
         MoreGamesThread::Outcome::CannotUnpack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writePage("old page");
        mvinternal::PlatformUserDefaults::setString("mg_md5", "old");
        // Capturing the case by reference is fine because the server is destroyed at the end of
        // the same loop pass. Every target other than the checksum gets the archive's reply.
        kmtest::LoopbackHttpServer server([&c](const kmtest::LoopbackHttpServer::Request& request) {
            return request.target == "/ios.md5" ? c.checksum : c.archive;
        });
        kmtest::LogCapture capture;
        EXPECT_EQ(MoreGamesThread::work(job(server.url(""), "old")), c.outcome);
        capture.take();
        drainQueue();
        EXPECT_EQ(readText(page() / "index.html"), "old page");
        // Keeping "old" matters as much as keeping the page: with the new tag stored, the next
        // refresh would find an equal tag and a page present, and would not try again.
        EXPECT_EQ(mvinternal::PlatformUserDefaults::getString("mg_md5"), "old");
        EXPECT_FALSE(fs::exists(fs::path(folders.writable.path()) / "escape.html"));
        expectNoLeftovers();
    }
    mvinternal::HttpTransport::setDefaultLimits(limits);
}

TEST_F(MoreGamesRefreshTest, OnlyHttpsServersOrThisMachinesLoopbackAreAsked) {
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case cases[] = {
        {"https://content.invalid", true},  {"http://127.0.0.1:8080", true},   {"http://localhost/mg", true},
        {"http://content.invalid", false},  {"http://127.0.0.1.evil.invalid", false},
        {"ftp://content.invalid", false},   {"https://", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoreGamesThread::isAcceptedServer(c.address), c.accepted) << c.address;
    }
    kmtest::LogCapture capture;
    // An empty server address is an ordinary setup without a server: nothing is logged, and the
    // page folder is still made.
    EXPECT_EQ(MoreGamesThread::work(job("")), MoreGamesThread::Outcome::NoServer);
    EXPECT_EQ(capture.take(), "");
    EXPECT_TRUE(fs::is_directory(page()));
}

namespace {

class MoreGamesPlay : public mvutil::MoreGamesDelegate {
public:
    void onPlayButtonClicked(const std::string& moduleId) override { plays.push_back(moduleId); }
    std::vector<std::string> plays;
};

class MoreGamesDisplayTest : public kmtest::ServiceLibraryTest {
protected:
    // The manager is a shared instance, so one left by an earlier test is purged before a new one
    // is made. The drain at the end runs whatever the setup posted, so that a test starts with an
    // empty queue.
    void SetUp() override {
        ServiceLibraryTest::SetUp();
        mvutil::MoreGamesManager::purgeSharedInstance();
        manager = mvutil::MoreGamesManager::sharedInstance();
        manager->initModules();
        manager->addDelegate(&play, "");
        drainQueue();
    }
    // The order matters. Background downloads end first, while the folders they write to are still
    // set up. A page still on show is then continued while its manager and delegate exist, and the
    // delegate, registered by pointer, is removed before the fixture's members go.
    void TearDown() override {
        MoreGamesThread::waitForDownloads();
        if (mvinternal::MGViewController* controller = mvinternal::MoreGamesBackendRichMoreGames::getControllerOnShow()) {
            controller->clickContinue();
        }
        manager->removeDelegate(&play, "");
        mvutil::MoreGamesManager::purgeSharedInstance();
        ServiceLibraryTest::TearDown();
    }
    fs::path page() const { return fs::path(folders.writable.path()) / "mg"; }
    // displayMoreGames only posts its work. Draining the queue performs the display, and the wait
    // then lets the refresh started by it finish, so the files are stable when this returns.
    void display() {
        manager->displayMoreGames("");
        drainQueue();
        MoreGamesThread::waitForDownloads();
    }

    mvutil::MoreGamesManager* manager = nullptr;
    MoreGamesPlay play;
};

} // namespace

TEST_F(MoreGamesDisplayTest, WithoutAPageThePlayerGoesOnInTheNextFrameAndTheFolderIsMade) {
    EXPECT_EQ(manager->getModuleBackend("MoreGames"), "moregames");
    // Called directly instead of through display(), because the delegate has to be checked before
    // the queue runs.
    manager->displayMoreGames("");
    EXPECT_TRUE(play.plays.empty()) << "answered inside the request";
    drainQueue();
    MoreGamesThread::waitForDownloads();
    drainQueue();
    EXPECT_THAT(play.plays, testing::ElementsAre("MoreGames"));
    EXPECT_TRUE(fs::is_directory(page()));
    EXPECT_EQ(mvinternal::MoreGamesBackendRichMoreGames::getControllerOnShow(), nullptr);
}

TEST_F(MoreGamesDisplayTest, APageLinkOpensOnlyOverHttpsAndTheHomeRequestLoads) {
    fs::create_directories(page());
    std::ofstream(page() / "index.html") << "page";
    display();
    mvinternal::MGViewController* shown = mvinternal::MoreGamesBackendRichMoreGames::getControllerOnShow();
    ASSERT_NE(shown, nullptr);
    kmtest::RecordingUrlOpener opener;
    kmtest::ScopedSeam<mvinternal::UrlOpener> seam(&opener);
    const std::string down = "http://127.0.0.1:" + std::to_string(kmtest::LoopbackHttpServer::unusedPort()) + "/x";
    kmtest::LogCapture capture;
    // Nothing listens at this address, so following the link yields no address to open. The false
    // only says that the page itself must not load the link.
    EXPECT_FALSE(shown->shouldStartLoad(down));
    MoreGamesThread::waitForDownloads();
    drainQueue();
    // The http address is logged and dropped and the https one is passed on, which leaves exactly
    // one entry in the opener's list.
    shown->connectionDidFinishLoading("http://games.invalid/store");
    shown->connectionDidFinishLoading("https://games.invalid/store");
    EXPECT_NE(capture.take().find("only https addresses are opened"), std::string::npos);
    EXPECT_THAT(opener.opened, testing::ElementsAre("https://games.invalid/store"));
    EXPECT_EQ(shown->getITunesURL(), "https://games.invalid/store");
}

TEST_F(MoreGamesDisplayTest, APageStaysUntilContinueAndItsCopyIsMadeAnewOnEveryDisplay) {
    fs::create_directories(page());
    std::ofstream(page() / "index.html") << "first";
    display();
    mvinternal::MGViewController* shown = mvinternal::MoreGamesBackendRichMoreGames::getControllerOnShow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(readText(mvinternal::MoreGamesBackendRichMoreGames::localRenamedPath()), "first");
    EXPECT_NE(mvinternal::MoreGamesBackendRichMoreGames::localRenamedPath().find("index?source="), std::string::npos);

    // A display while it is shown changes nothing.
    std::ofstream(page() / "index.html") << "second";
    display();
    EXPECT_EQ(mvinternal::MoreGamesBackendRichMoreGames::getControllerOnShow(), shown);
    drainQueue();
    EXPECT_TRUE(play.plays.empty());

    // Continue is what releases the player: the delegate hears of it and the controller is gone.
    // Only then does another display copy the page again, now with "second".
    shown->clickContinue();
    drainQueue();
    EXPECT_THAT(play.plays, testing::ElementsAre("MoreGames"));
    EXPECT_EQ(mvinternal::MoreGamesBackendRichMoreGames::getControllerOnShow(), nullptr);
    display();
    EXPECT_EQ(readText(mvinternal::MoreGamesBackendRichMoreGames::localRenamedPath()), "second");
}

TEST(MGViewControllerTest, TheStripLiesAlongTheRightEdgeOrTheTopPickingItsImageByTheShortSide) {
    // The kit's strips: 60 x 320 points landscape, 320 x 60 portrait, at either scale.
    const auto imageSize = [](const std::string& name) {
        return name.find("portrait") != std::string::npos ? gannet::GNSize(320, 60) : gannet::GNSize(60, 320);
    };
    struct Case {
        bool landscape;
        float width;
        float height;
        const char* image;
        gannet::GNRect button;
        gannet::GNRect webView;
    };
    // The strip is scaled to fill the edge it lies on and the web view gets the rest. For 1136 x
    // 640 the 60 x 320 strip doubles to 120 x 640, leaving 1136 - 120 = 1016 points of width.
    // Landscape with the sides given as 320 x 480 is laid out as 480 x 320.
    const Case cases[] = {
        {false, 320, 480, "mg_continue-portrait@2x.png", {0, 0, 320, 60}, {0, 60, 320, 420}},
        {false, 320, 300, "mg_continue-portrait.png", {0, 0, 320, 60}, {0, 60, 320, 240}},
        {true, 480, 320, "mg_continue.png", {420, 0, 60, 320}, {0, 0, 420, 320}},
        {true, 320, 480, "mg_continue.png", {420, 0, 60, 320}, {0, 0, 420, 320}},
        {true, 1136, 640, "mg_continue@2x.png", {1016, 0, 120, 640}, {0, 0, 1016, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const auto layout = mvinternal::MGViewController::layoutFor(c.landscape, c.width, c.height, imageSize);
        EXPECT_EQ(layout.imageName, c.image);
        EXPECT_TRUE(layout.button.equals(c.button));
        EXPECT_TRUE(layout.webView.equals(c.webView));
    }
}

TEST_F(MoreGamesRefreshTest, ALinkThatRedirectsTwiceOpensTheAddressThatAnsweredTheSecondRedirection) {
    // The handler needs the server's own address for its Location headers, but the server does not
    // exist yet when the lambda is made. The pointer is filled in right after construction, before
    // the first request.
    kmtest::LoopbackHttpServer* self = nullptr;
    kmtest::LoopbackHttpServer server([&self](const kmtest::LoopbackHttpServer::Request& request) {
        kmtest::LoopbackHttpServer::Reply reply;
        if (request.target == "/a" || request.target == "/b") {
            reply.status = 302;
            reply.headers = {{"Location", self->url(request.target == "/a" ? "/b" : "/c")}};
        }
        return reply;
    });
    self = &server;
    // /a redirects to /b and /b to /c, yet the result is /b: the address that gave the second
    // redirection, not its target. An address that answers without redirecting resolves to itself,
    // and a failed connection to an empty string.
    EXPECT_EQ(mvinternal::MGViewController::resolveReferral(server.url("/a")), server.url("/b"));
    EXPECT_EQ(mvinternal::MGViewController::resolveReferral(server.url("/c")), server.url("/c"));
    const std::string down = "http://127.0.0.1:" + std::to_string(kmtest::LoopbackHttpServer::unusedPort()) + "/";
    EXPECT_EQ(mvinternal::MGViewController::resolveReferral(down), "");
}
