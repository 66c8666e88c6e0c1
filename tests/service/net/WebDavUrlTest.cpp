#include "service/net/WebDavUrl.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

using mvinternal::checkWebDavUrl;
using mvinternal::readWebDavCredentials;

namespace {

TEST(WebDavUrlTest, HttpsAnywhereAndPlainHttpOnlyToLoopback) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://dav.example.org/remote.php/dav/files/me/", true},
        {"HTTPS://dav.example.org:8443/kestrelmoor/", true},
        {"https://[2001:db8::1]/dav/", true},
        {"http://127.0.0.1:8080/dav/", true},
        {"http://127.42.0.9/dav/", true},
        {"http://localhost:80/dav/", true},
        {"http://LocalHost/dav/", true},
        {"http://[::1]:8080/dav/", true},
        {"http://dav.example.org/dav/", false},
        {"http://10.0.0.1/dav/", false},
        {"http://128.0.0.1/dav/", false},
        {"http://127.0.0.1.example.org/dav/", false},
        {"http://127.1/dav/", false},
        {"http://[::ffff:127.0.0.1]/dav/", false},
        {"http://localhost.example.org/dav/", false},
        {"https://me:secret@dav.example.org/dav/", false},
        {"http://me@127.0.0.1/dav/", false},
        {"ftp://127.0.0.1/dav/", false},
        {"file:///home/me/dav/", false},
        {"127.0.0.1/dav/", false},
        {"https:///dav/", false},
        {"https://dav.example.org:0/", false},
        {"https://dav.example.org:65536/", false},
        {"https://dav.example.org:/", false},
        {"https://dav.example.org:8x/", false},
        {"https://[::1/dav/", false},
        {"https://dav.example.org/dav/?q=1", false},
        {"https://dav.example.org/dav/#top", false},
        {"https://dav.example.org/da v/", false},
        {"https://dav.example.org/dav/\r\nX: y", false},
        {"https://dav.example.org\\@evil.example/", false},
        {"", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.url);
        std::string why;
        EXPECT_EQ(testCase.allowed, checkWebDavUrl(testCase.url, why));
        EXPECT_EQ(testCase.allowed, why.empty()) << why;
    }
}

TEST(WebDavCredentialsTest, OnlyAnOwnerOnlyFileWithUserColonPasswordIsRead) {
    kmtest::TemporaryFolder folder;
    const struct {
        const char* name;
        const char* contents;  // null: no file
        mode_t mode;
        bool accepted;
        const char* user;
        const char* password;
    } cases[] = {
        {"plain", "player:pa:ss word\n", 0600, true, "player", "pa:ss word"},
        {"no line end", "player:pw", 0600, true, "player", "pw"},
        {"crlf and more lines", "player:pw\r\nsecond:line\n", 0600, true, "player", "pw"},
        {"read only", "player:pw\n", 0400, true, "player", "pw"},
        {"empty password", "player:\n", 0600, true, "player", ""},
        {"group readable", "player:topsecret\n", 0640, false, "", ""},
        {"everyone readable", "player:topsecret\n", 0644, false, "", ""},
        {"missing", nullptr, 0600, false, "", ""},
        {"empty", "", 0600, false, "", ""},
        {"no colon", "topsecret\n", 0600, false, "", ""},
        {"no user", ":topsecret\n", 0600, false, "", ""},
        {"control character", "player:top\tsecret\n", 0600, false, "", ""},
        {"first line too long", nullptr, 0600, false, "", ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::string path = folder.path(std::string("credentials-") + testCase.name);
        if (testCase.contents) {
            folder.write(std::string("credentials-") + testCase.name, testCase.contents);
            ASSERT_EQ(0, chmod(path.c_str(), testCase.mode));
        } else if (std::string(testCase.name) == "first line too long") {
            folder.write(std::string("credentials-") + testCase.name, "player:" + std::string(4000, 's'));
            ASSERT_EQ(0, chmod(path.c_str(), testCase.mode));
        }
        std::string user = "stale";
        std::string password = "stale";
        std::string why;
        EXPECT_EQ(testCase.accepted, readWebDavCredentials(path, user, password, why)) << why;
        EXPECT_EQ(testCase.user, user);
        EXPECT_EQ(testCase.password, password);
        EXPECT_EQ(std::string::npos, why.find("topsecret")) << why;
        EXPECT_EQ(testCase.accepted, why.empty()) << why;
    }

    // A link to a good file is not followed, and a folder is not a file.
    folder.write("good", "player:pw\n");
    chmod(folder.path("good").c_str(), 0600);
    ASSERT_EQ(0, symlink(folder.path("good").c_str(), folder.path("link").c_str()));
    std::string user, password, why;
    EXPECT_FALSE(readWebDavCredentials(folder.path("link"), user, password, why));
    EXPECT_FALSE(readWebDavCredentials(folder.path(), user, password, why));
}

TEST(WebDavCredentialsTest, AFileOfAnotherOwnerIsRefused) {
    kmtest::TemporaryFolder folder;
    std::string path = "/etc/passwd";
    if (geteuid() == 0) {
        // Root owns /etc/passwd: give a file away instead.
        path = folder.write("credentials", "player:topsecret\n");
        ASSERT_EQ(0, chmod(path.c_str(), 0600));
        ASSERT_EQ(0, chown(path.c_str(), 65534, 65534));
    }
    std::string user, password, why;
    EXPECT_FALSE(readWebDavCredentials(path, user, password, why));
    EXPECT_NE(std::string::npos, why.find("not owned")) << why;
}

} // namespace
