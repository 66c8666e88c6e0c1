/*
 * Checks the shared configuration from its built-in entries through typed reads and plist loading
 * to the facts taken from OpenGL. The fixture writes plist files into a resource folder and purges
 * the shared object after each test, so keys stored by one test do not reach the next. Captured
 * log text is part of the expectations, because a wrong type or an unreadable file is reported
 * there while the call still returns. The two gathering tests depend on the process: one needs
 * that no GL context is current, the other makes one current first.
 */
#include "gannet/support/GNConfiguration.h"

#include "gannet/GNVersion.h"
#include "gannet/base/GNBool.h"
#include "gannet/base/GNDouble.h"
#include "gannet/base/GNInteger.h"
#include "gannet/base/GNString.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>

using namespace gannet;

namespace {

class GNConfigurationTest : public testing::Test {
protected:
    // config() fetches the shared object anew on each call, so the next test works on a new one
    // after this purge.
    void TearDown() override { GNConfiguration::purgeConfiguration(); }

    GNConfiguration* config() { return GNConfiguration::sharedConfiguration(); }
    // Gives up the caller's reference once the value is stored, so a test can pass a newly created
    // object straight in.
    void store(const char* key, GNObject* value) {
        config()->setObject(key, value);
        value->release();
    }
    // Both arguments are raw plist fragments with their keys, placed in the root dictionary; an
    // empty one leaves its key out. The file name is fixed, so a test can call this again before
    // each load.
    void writeConfig(const std::string& metadata, const std::string& data) {
        folders.addResource("config.plist",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" +
                                metadata + data + "</dict></plist>");
    }

    kmtest::ResourceFolders folders;
};

const char* const kFormatOne = "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>";

} // namespace

TEST_F(GNConfigurationTest, StartsWithTheEngineEntriesAndNoGPUFacts) {
    EXPECT_STREQ(config()->getCString("gannet.version"), gannetVersion());
    // The default is the opposite of the expected answer, so only a stored entry can make this
    // pass.
    EXPECT_FALSE(config()->getBool("gannet.compiled_with_profiler", true));
    EXPECT_TRUE(config()->getBool("gannet.compiled_with_gl_state_cache"));
    EXPECT_EQ(config()->getObject("gl.vendor"), nullptr);
    EXPECT_EQ(config()->getMaxTextureSize(), 0);
    EXPECT_EQ(config()->getMaxTextureUnits(), 0);
    EXPECT_EQ(config()->getMaxModelviewStackDepth(), 0);
    EXPECT_FALSE(config()->supportsNPOT());
    EXPECT_FALSE(config()->supportsPVRTC());
    EXPECT_FALSE(config()->checkForGLExtension("GL_"));
}

TEST_F(GNConfigurationTest, TypedReadsConvertOrAssertAndGiveTheDefault) {
    store("int", new GNInteger(5));
    store("double", new GNDouble(2.5));
    store("flag", new GNBool(true));
    store("zero", new GNString("0"));
    store("false", new GNString("false"));
    store("text", new GNString("3.5"));

    kmtest::LogCapture quiet;
    EXPECT_EQ(config()->getNumber("int"), 5.0);
    EXPECT_EQ(config()->getNumber("double"), 2.5);
    EXPECT_EQ(config()->getNumber("text"), 3.5);
    EXPECT_TRUE(config()->getBool("flag"));
    // The texts "0" and "false" read as false, while other text such as "3.5" below reads as true.
    // The default of true shows that the answer comes from the text.
    EXPECT_FALSE(config()->getBool("zero", true));
    EXPECT_FALSE(config()->getBool("false", true));
    EXPECT_TRUE(config()->getBool("text"));
    EXPECT_STREQ(config()->getCString("text"), "3.5");
    // A missing key gives the default silently, unlike a key of the wrong type, which also logs an
    // assert.
    EXPECT_EQ(config()->getNumber("missing", 7.0), 7.0);
    EXPECT_STREQ(config()->getCString("missing", "d"), "d");
    EXPECT_EQ(quiet.take(), "");

    kmtest::LogCapture log;
    // No conversion exists from integer to flag, from flag to number or from double to text. The
    // three expected log lines prove that each read took the default, even where a converted value
    // would look the same.
    EXPECT_TRUE(config()->getBool("int", true));
    EXPECT_EQ(config()->getNumber("flag", 9.0), 9.0);
    EXPECT_STREQ(config()->getCString("double", "d"), "d");
    const std::string mismatch = "Gannet: Error: Assert failed: Key found, but from different type\n";
    EXPECT_EQ(log.take(), mismatch + mismatch + mismatch);
}

TEST_F(GNConfigurationTest, ConfigFileAddsKeysButCannotReplaceThem) {
    kmtest::FrameStepper stepper;
    // gannet.version is present from the start, so the file's value loses; the other three keys
    // are new and are taken over.
    writeConfig(kFormatOne, "<key>data</key><dict><key>gannet.version</key><string>hacked</string>"
                            "<key>gannet.fps</key><integer>30</integer><key>gannet.display_fps</key><false/>"
                            "<key>custom.key</key><string>v</string></dict>");
    config()->loadConfigFile("config.plist");
    EXPECT_STREQ(config()->getCString("gannet.version"), gannetVersion());
    EXPECT_EQ(config()->getNumber("gannet.fps", 60), 30.0);
    EXPECT_FALSE(config()->getBool("gannet.display_fps", true));
    EXPECT_STREQ(config()->getCString("custom.key"), "v");
}

TEST_F(GNConfigurationTest, ConfigFileWithoutFormatOneOrDataChangesNothing) {
    struct Case {
        const char* name;
        std::string metadata;
        std::string data;
    };
    const std::string data = "<key>data</key><dict><key>custom.key</key><string>v</string></dict>";
    const Case cases[] = {
        {"format 2", "<key>metadata</key><dict><key>format</key><integer>2</integer></dict>", data},
        {"format as a word", "<key>metadata</key><dict><key>format</key><string>one</string></dict>", data},
        {"no format", "<key>metadata</key><dict/>", data},
        {"no metadata", "", data},
        {"no data", kFormatOne, ""},
        {"data not a dictionary", kFormatOne, "<key>data</key><array/>"},
    };
    // The configuration is not purged between cases, so a case that wrongly loads its data would
    // make the later ones fail too.
    for (const Case& c : cases) {
        writeConfig(c.metadata, c.data);
        kmtest::LogCapture log;
        config()->loadConfigFile("config.plist");
        EXPECT_EQ(config()->getObject("custom.key"), nullptr) << c.name;
        EXPECT_EQ(log.take(), "") << c.name;
    }
}

TEST_F(GNConfigurationTest, UnreadableConfigFileAsserts) {
    kmtest::LogCapture log;
    // The failed assert only logs and the call returns, so the null name on the next line is still
    // tried and logs the same message.
    config()->loadConfigFile("missing.plist");
    config()->loadConfigFile(nullptr);
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: cannot create dictionary\n"
                          "Gannet: Error: Assert failed: cannot create dictionary\n");
}

TEST_F(GNConfigurationTest, GatheringWithoutAGLContextLearnsNothing) {
    // glGetString gives null when no context is current. A context made by another test in the
    // same process would spoil the premise, so the test is skipped then.
    if (glGetString(GL_VERSION)) {
        GTEST_SKIP() << "an earlier test left a GL context current in this process";
    }
    kmtest::LogCapture log;
    config()->gatherGPUInfo();
    EXPECT_EQ(log.take(), "");
    EXPECT_EQ(config()->getObject("gl.version"), nullptr);
    EXPECT_EQ(config()->getMaxTextureSize(), 0);
    EXPECT_FALSE(config()->supportsNPOT());
}

TEST_F(GNConfigurationTest, GatheringFromTheGLContextFillsTheFactsWithoutAGLError) {
    // The context has to be current before gathering, as the GL queries have nothing to answer
    // them otherwise.
    kmtest::GLTestContext::current();
    {
        kmtest::LogCapture log;
        config()->gatherGPUInfo();
        EXPECT_EQ(log.take(), "");
    }

    EXPECT_GT(config()->getMaxTextureSize(), 0);
    // Each limit can be read through its getter and through its key, and the two must agree.
    EXPECT_EQ(config()->getNumber("gl.max_texture_size"), config()->getMaxTextureSize());
    EXPECT_EQ(config()->getNumber("gl.max_texture_units"), config()->getMaxTextureUnits());
    // The default of -1 makes a missing entry fail the check, while a driver that offers 0 samples
    // passes.
    EXPECT_GE(config()->getNumber("gl.max_samples_allowed", -1), 0.0);
    EXPECT_TRUE(config()->supportsNPOT());
    EXPECT_TRUE(config()->getBool("gl.supports_NPOT"));
    EXPECT_STREQ(config()->getCString("gl.version"), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    EXPECT_TRUE(config()->checkForGLExtension("GL_"));
    // Support depends on the driver, so the getter is compared with the extension search instead
    // of a fixed answer.
    EXPECT_EQ(config()->supportsShareableVAO(), config()->checkForGLExtension("vertex_array_object"));

    kmtest::LogCapture log;
    // The stored limit is a number, so this read gives the single assert line expected below;
    // dumpInfo adds nothing to the captured log.
    EXPECT_TRUE(config()->getBool("gl.max_texture_size", true));
    config()->dumpInfo();
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: Key found, but from different type\n");
}
