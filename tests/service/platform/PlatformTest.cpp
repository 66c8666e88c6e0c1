/*
 * Checks the static platform facade against a real folder on disk: its configuration file, the
 * facts about the device, the installation id and the making of folders. Each test puts its files
 * into the writable folder first and then calls setup(), which reads the configuration, creates it
 * if it is missing and fills in the device facts. The configuration and the user defaults are
 * process-wide state, so the fixture drops both between tests. Later reads go through the facade,
 * and the files are compared as bytes where they must stay unchanged.
 */
#include "service/platform/Platform.h"

#include "gannet/base/GNDictionary.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNUserDefault.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

using mvinternal::Platform;

namespace {

// One key holds text and one holds a dictionary, so both the normal read and the read of a value
// of the wrong type can be tested.
const char* const kConfiguration = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>server</key>
    <string>example.org</string>
    <key>nested</key>
    <dict/>
</dict>
</plist>
)";

// A fresh writable folder and user defaults for every test.
class PlatformTest : public testing::Test {
protected:
    // The folders are a member and exist by now, so the defaults opened after this purge belong to
    // this test's folder.
    void SetUp() override { gannet::GNUserDefault::purgeSharedUserDefault(); }
    void TearDown() override {
        Platform::releaseConfig();
        gannet::GNUserDefault::purgeSharedUserDefault();
    }

    std::string configurationPath() const { return folders.writablePath("framework.plist"); }
    std::string readConfigurationFile() const {
        const std::vector<unsigned char> bytes = folders.writable.read("framework.plist");
        return std::string(bytes.begin(), bytes.end());
    }

    kmtest::ResourceFolders folders;
};

// False for a missing path as well as for a plain file.
bool isFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

TEST_F(PlatformTest, MissingConfigurationLeavesAnEmptyFile) {
    Platform::setup();
    ASSERT_TRUE(std::filesystem::exists(configurationPath()));
    EXPECT_EQ(Platform::getConfigPath(), configurationPath());
    // The file is read back by the parser, because an empty configuration is still a valid
    // document with no entries. The caller owns the dictionary and releases it below.
    gannet::GNDictionary* written =
        gannet::GNDictionary::createWithContentsOfFileThreadSafe(configurationPath());
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->count(), 0u);
    written->release();
    EXPECT_EQ(Platform::getConfigValue("server", "fallback"), "fallback");
}

// Creating an empty file is right only when there is none. A damaged one must survive setup() byte
// for byte, while its values read as missing, even "server", which can still be seen in the text.
TEST_F(PlatformTest, UnreadableConfigurationIsLeftAsItWas) {
    const std::string damaged = "<plist><dict><key>server</key><string>exa";
    folders.writable.write("framework.plist", damaged);
    Platform::setup();
    EXPECT_EQ(readConfigurationFile(), damaged);
    EXPECT_EQ(Platform::getConfigValue("server", "fallback"), "fallback");
}

TEST_F(PlatformTest, ConfigurationValuesAreReadAndMissingOnesKeepTheirFirstDefault) {
    folders.writable.write("framework.plist", kConfiguration);
    Platform::setup();
    EXPECT_EQ(readConfigurationFile(), kConfiguration);
    EXPECT_EQ(Platform::getConfigValue("server", "fallback"), "example.org");
    EXPECT_EQ(Platform::getConfigValue("missing", "first"), "first");
    // The first default was stored in the loaded configuration, so a later call with another
    // default gets "first" back.
    EXPECT_EQ(Platform::getConfigValue("missing", "second"), "first");
    // A value that is no text counts as missing.
    EXPECT_EQ(Platform::getConfigValue("nested", "text"), "text");

    Platform::releaseConfig();
    // The file still holds "server", but nothing is loaded any more and the read does not load it
    // again.
    EXPECT_EQ(Platform::getConfigValue("server", "fallback"), "fallback");
}

TEST_F(PlatformTest, DeviceFactsAreFilledAndTheInstallationIdIsKept) {
    Platform::setup();
    const std::string id = Platform::getUniqueInstallationId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_FALSE(Platform::getDeviceName().empty());
    EXPECT_FALSE(Platform::getPackageName().empty());
    EXPECT_GT(Platform::getDisplayDensity(), 0);
    EXPECT_GT(Platform::getMemorySize(), 0);
    EXPECT_EQ(Platform::getCapabilities(), 32);
    EXPECT_EQ(Platform::getExternalStorageDirectory(),
              gannet::GNFileUtils::sharedFileUtils()->getWritablePath());

    // The defaults are dropped and setup() runs again as at a new launch, so an equal id must have
    // been kept outside the defaults object's memory.
    gannet::GNUserDefault::purgeSharedUserDefault();
    Platform::setup();
    EXPECT_EQ(Platform::getUniqueInstallationId(), id);
}

TEST_F(PlatformTest, CreateDirectoriesMakesEveryFolderBeforeTheLastSlash) {
    const std::string root = folders.writable.path();
    struct Case {
        std::string path;
        std::vector<std::string> folders;
        std::string notMade;
        bool result;
    };
    // The part after the last slash is taken as a file name and not created, as with name.txt. The
    // third case relies on the first having made /a/b and shows that existing folders are no
    // failure. In the last case a plain file stands where a folder is needed, so the result is
    // false.
    const Case cases[] = {
        {root + "/a/b/c/", {"/a", "/a/b", "/a/b/c"}, "", true},
        {root + "/d/e/name.txt", {"/d", "/d/e"}, "/d/e/name.txt", true},
        {root + "/a/b/again/", {"/a/b/again"}, "", true},
        {root + "/file/below/", {}, "/file/below", false},
    };
    // This file has to exist before the loop, or the last case would simply create the folders and
    // succeed.
    folders.writable.write("file", "not a folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Platform::createDirectories(c.path), c.result);
        for (const std::string& folder : c.folders) {
            EXPECT_TRUE(isFolder(root + folder)) << folder;
        }
        if (!c.notMade.empty()) {
            EXPECT_FALSE(std::filesystem::exists(root + c.notMade));
        }
    }
}
