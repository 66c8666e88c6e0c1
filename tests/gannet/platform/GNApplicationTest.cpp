/*
 * Runs a minimal GNApplication subclass through its launch, language, shared-instance and
 * frame-interval behaviour. Each test builds its application as a local, so the shared instance
 * lasts no longer than the scope it was made in. The locale variables and the director's frame
 * driver belong to the whole process. Tests that change them therefore put them back or destroy
 * the driver before they end.
 */
#include "gannet/platform/GNApplication.h"
#include "gannet/platform/GNDirectorCaller.h"
#include "gannet/platform/GNDisplayLink.h"
#include "gannet/platform/GNRunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace gannet;

namespace {

// The launch result is fixed at construction, so a test can take either branch of run() and then
// count how often it asked for a launch.
class TestApplication : public GNApplication {
public:
    explicit TestApplication(bool launches) : mLaunches(launches) {}
    bool applicationDidFinishLaunching() override {
        ++launchCount;
        return mLaunches;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillTerminate() override {}

    int launchCount = 0;

private:
    bool mLaunches;
};

// Sets the three locale variables for one test and puts the old values back afterwards.
class LocaleEnvironment {
public:
    // Whether a variable was present is kept apart from its text, because unset and empty both
    // leave an empty string in mOld. The destructor needs the difference to unset the one and
    // restore the other.
    LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(kNames[i]);
            mHad[i] = value != nullptr;
            mOld[i] = value ? value : "";
        }
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) {
            set(i, mHad[i] ? mOld[i].c_str() : nullptr);
        }
    }
    // Null removes the variable instead of emptying it, which lets a test tell the two apart. The
    // index counts into kNames.
    void set(int index, const char* value) {
        if (value) {
            setenv(kNames[index], value, 1);
        } else {
            unsetenv(kNames[index]);
        }
    }

    // In order of precedence; the language test's calls to set() rely on indexes 0, 1 and 2
    // meaning these names.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    bool mHad[3];
    std::string mOld[3];
};

// Kept at namespace scope because the start callback is a plain function that receives only the
// application. A test must zero it before counting.
int serviceStarts = 0;
void countServiceStart(GNApplication*) {
    ++serviceStarts;
}

} // namespace

// The rows cover precedence and parsing. Empty variables are passed over, so "", "" and ko_KR give
// Korean. Letter case does not matter (DE_de is German), and a language without a match, such as
// sv_SE, falls back to English.
TEST(GNApplicationTest, LanguageComesFromTheFirstLocaleVariableSet) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        gnLanguageType expected;
    } cases[] = {
        {nullptr, nullptr, "de_AT.UTF-8", kLanguageGerman},
        {nullptr, nullptr, "zh_CN.UTF-8", kLanguageChinese},
        {nullptr, nullptr, "pt_BR", kLanguagePortuguese},
        {nullptr, nullptr, "ar_EG@latin", kLanguageArabic},
        {nullptr, nullptr, "sv_SE.UTF-8", kLanguageEnglish},
        {nullptr, nullptr, "C", kLanguageEnglish},
        {nullptr, nullptr, "POSIX", kLanguageEnglish},
        {nullptr, nullptr, nullptr, kLanguageEnglish},
        {nullptr, nullptr, "DE_de", kLanguageGerman},
        {"fr_FR.UTF-8", "it_IT.UTF-8", "ja_JP.UTF-8", kLanguageFrench},
        {nullptr, "it_IT.UTF-8", "ja_JP.UTF-8", kLanguageItalian},
        {"", "", "ko_KR.UTF-8", kLanguageKorean},
        {"hu_HU", nullptr, nullptr, kLanguageHungarian},
    };
    LocaleEnvironment environment;
    TestApplication application(true);
    // All three variables are written for each row, nulls included, so no value is left over from
    // the row before.
    for (const Case& c : cases) {
        environment.set(0, c.lcAll);
        environment.set(1, c.lcMessages);
        environment.set(2, c.lang);
        EXPECT_EQ(application.getCurrentLanguage(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(GNApplicationTest, AnswersAsAPhone) {
    TestApplication application(true);
    EXPECT_EQ(application.getTargetPlatform(), kTargetIphone);
}

TEST(GNApplicationTest, OneSharedApplicationWhileItLives) {
    EXPECT_EQ(GNApplication::sharedApplication(), nullptr);
    {
        TestApplication application(true);
        EXPECT_EQ(GNApplication::sharedApplication(), &application);
    }
    EXPECT_EQ(GNApplication::sharedApplication(), nullptr);
}

// run() returns 0 whether or not the launch succeeds, so the display link is what tells the two
// outcomes apart. The driver is destroyed first because a link left by an earlier test would break
// the null check.
TEST(GNApplicationTest, RunStartsTheMainLoopOnlyWhenTheLaunchSucceeds) {
    GNDirectorCaller::destroy();
    {
        TestApplication refusing(false);
        EXPECT_EQ(refusing.run(), 0);
        EXPECT_EQ(refusing.launchCount, 1);
        EXPECT_EQ(GNDirectorCaller::sharedDirectorCaller()->getDisplayLink(), nullptr);
    }
    {
        TestApplication launching(true);
        EXPECT_EQ(launching.run(), 0);
        GNDisplayLink* link = GNDirectorCaller::sharedDirectorCaller()->getDisplayLink();
        ASSERT_NE(link, nullptr);
        EXPECT_TRUE(GNRunLoop::mainRunLoop().hasDisplayLink(link));
    }
    GNDirectorCaller::destroy();
}

// Both launches are refused, yet the start function still runs, and only for the first of the two
// runs.
TEST(GNApplicationTest, ServiceLibraryStartsOnceForEveryRun) {
    serviceStarts = 0;
    GNApplication::setServiceLibraryStart(&countServiceStart);
    {
        TestApplication application(false);
        application.run();
        application.run();
        EXPECT_EQ(application.launchCount, 2);
    }
    GNApplication::setServiceLibraryStart(nullptr);
    EXPECT_EQ(serviceStarts, 1);
}

// 1/30 s at sixty refreshes a second is 2 refreshes. The display link exists without a call to
// run(), as setting the interval already creates it.
TEST(GNApplicationTest, AnimationIntervalReachesTheFrameDriver) {
    TestApplication application(true);
    application.setAnimationInterval(1.0 / 30.0);
    EXPECT_EQ(GNDirectorCaller::sharedDirectorCaller()->interval(), 2);
    ASSERT_NE(GNDirectorCaller::sharedDirectorCaller()->getDisplayLink(), nullptr);
    EXPECT_EQ(GNDirectorCaller::sharedDirectorCaller()->getDisplayLink()->getFrameInterval(), 2);
    GNDirectorCaller::destroy();
}
