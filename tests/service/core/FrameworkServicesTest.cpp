/*
 * Covers the facade's platform services: saving to the gallery, permissions, the info text,
 * localised dates, sharing and the store link. Answers with a callback are expected only after the
 * queue has been drained, so the tests check the state before and after that step. Saved pictures
 * are looked up in the test's writable folder, and a recording opener stands in for the system so
 * that addresses are collected instead of opened.
 */
#include "service/core/Framework.h"

#include "gannet/support/GNImage.h"
#include "service/core/PluginRegistry.h"
#include "service/l10n/Language.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/Platform.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using mvutil::Framework;

namespace {

using Saved = std::pair<bool, std::string>;

class FrameworkServicesTest : public kmtest::ServiceLibraryTest {
protected:
    // A new image of solid red, owned by the caller.
    static gannet::GNImage* newRedImage(int width, int height) {
        std::vector<unsigned char> pixels;
        // Four bytes a pixel, red first and opaque: a 4 x 2 image takes 32 bytes.
        for (int i = 0; i < width * height; ++i) {
            pixels.insert(pixels.end(), {255, 0, 0, 255});
        }
        auto* image = new gannet::GNImage();
        EXPECT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()),
                                             gannet::GNImage::kFmtRawData, width, height));
        return image;
    }

    kmtest::RecordingUrlOpener opener;
    // Points at opener, so it must be declared after it and be destroyed before it.
    kmtest::ScopedSeam<mvinternal::UrlOpener> openerSeam{&opener};
};

} // namespace

TEST_F(FrameworkServicesTest, GalleryKeepsNumberedJpegsAndReleasesTheImageAfterTheAnswer) {
    std::vector<Saved> answers;
    for (int round = 0; round < 2; ++round) {
        gannet::GNImage* image = newRedImage(4, 2);
        // The save takes over one reference and gives it up after the answer. A new image counts 1
        // and this makes it 2; it is still 2 after the call, 1 once the queue is drained, and the
        // test releases that last one itself.
        image->retain();
        mvinternal::Platform::saveToGallery("Kestrelmoor", "", image,
                                            [&answers](bool saved, const std::string& address) {
                                                answers.emplace_back(saved, address);
                                            });
        EXPECT_EQ(image->retainCount(), 2u);
        drainQueue();
        EXPECT_EQ(image->retainCount(), 1u);
        image->release();
    }
    const std::string folder = folders.writablePath("gallery/");
    ASSERT_EQ(answers, (std::vector<Saved>{{true, "file://" + folder + "IMG_0001.jpg"},
                                           {true, "file://" + folder + "IMG_0002.jpg"}}));
    gannet::GNImage saved;
    ASSERT_TRUE(saved.initWithImageFileThreadSafe((folder + "IMG_0002.jpg").c_str(), gannet::GNImage::kFmtJpg));
    EXPECT_EQ(saved.getWidth(), 4);
    EXPECT_EQ(saved.getHeight(), 2);
    // JPEG is lossy, so pure red does not come back as exactly 255 and 0; the bounds leave room
    // for that.
    EXPECT_GT(saved.getData()[0], 240);
    EXPECT_LT(saved.getData()[1], 16);
}

TEST_F(FrameworkServicesTest, GalleryAnswersFalseWithoutAPictureOrWithTooFewPixels) {
    std::optional<Saved> answer;
    Framework::saveToGallery(nullptr, "Kestrelmoor", "", [&answer](bool saved, const std::string& address) {
        answer = Saved(saved, address);
    });
    // Even a refusal that is known at once must wait for the queue.
    EXPECT_FALSE(answer.has_value());
    drainQueue();
    EXPECT_EQ(answer, Saved(false, ""));

    // Saved without a callback: the image still goes with the answer (the leak check would see it stay).
    mvinternal::Platform::saveToGallery("", "", newRedImage(1, 1), nullptr);
    drainQueue();
    EXPECT_TRUE(std::filesystem::exists(folders.writablePath("gallery/IMG_0001.jpg")));

    // The native log may go to either stream.
    kmtest::LogCapture standardOutput;
    testing::internal::CaptureStderr();
    const unsigned char pixels[12] = {};
    // 2 x 2 pixels of 32 bits need 16 bytes.
    mvinternal::FrameworkWrapper::saveToGalleryWithRawData(0, 0, pixels, sizeof(pixels), 2, 2, 32, "", "");
    const std::string logged = standardOutput.take() + testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("Error saving image to gallery"), std::string::npos);
    // IMG_0001.jpg is there from the save above, so a picture from the failed save would have been
    // number 2.
    EXPECT_FALSE(std::filesystem::exists(folders.writablePath("gallery/IMG_0002.jpg")));
}

TEST_F(FrameworkServicesTest, PermissionsAreGrantedInALaterFrame) {
    std::optional<std::pair<std::string, bool>> answer;
    Framework::requestPermission("camera", "to share a picture", [&answer](const std::string& name, bool granted) {
        answer = std::make_pair(name, granted);
    });
    EXPECT_FALSE(answer.has_value());
    drainQueue();
    EXPECT_EQ(answer, std::make_pair(std::string("camera"), true));

    kmtest::LogCapture capture;
    Framework::requestPermission("camera", "", nullptr);
    drainQueue();
    // Without a callback the request still runs and is answered, but the answer is addressed to
    // receiver 0, which does not exist; that ends in a log line and nothing worse.
    EXPECT_NE(capture.take().find("No receiver found: 0"), std::string::npos);
}

TEST_F(FrameworkServicesTest, InfoTextListsTheLocalisedLinesVersionExtraTextAndPluginTexts) {
    for (const char* key : {"T_INFO_COPYRIGHT", "T_INFO_VENDOR", "T_APPNAME", "T_INFO_SUPPORT_EMAIL", "T_ADS_INFO",
                            "T_STORE_INFO"}) {
        // Each text is its key without the "T_", for example "APPNAME" for "T_APPNAME", so a key
        // that was not translated would show up in the comparison.
        mvutil::Language::addEntry(key, std::string(key).substr(2));
    }
    const std::string head = "INFO_COPYRIGHT\nINFO_VENDOR\nAPPNAME\nINFO_SUPPORT_EMAIL\nv." +
                             Framework::getVersionNumber() + "\n\n";
    // The registry is shared by the whole process; plugins left from elsewhere would add their
    // texts to the ones expected here.
    mvutil::PluginRegistry::clear();
    EXPECT_EQ(Framework::getInfoText(""), head);
    EXPECT_EQ(Framework::getInfoText("Thanks"), head + "Thanks\n\n");

    mvutil::PluginRegistry::registerPlugin(new mvutil::PluginRegistryEntry("Ads", "1.0", "T_ADS_INFO"));
    mvutil::PluginRegistry::registerPlugin(new mvutil::PluginRegistryEntry("Sound", "1.0", ""));
    mvutil::PluginRegistry::registerPlugin(new mvutil::PluginRegistryEntry("Store", "2.0", "T_STORE_INFO"));
    // The plugin with an empty text adds neither a line nor a gap. Plugin texts are separated by a
    // blank line with none after the last, unlike the extra text, which ends in one.
    EXPECT_EQ(Framework::getInfoText(""), head + "ADS_INFO\n\nSTORE_INFO");
    mvutil::PluginRegistry::clear();
}

TEST_F(FrameworkServicesTest, DatesFollowTheLocaleAndDropTheSubSecondPart) {
    kmtest::ScopedEnvironment all("LC_ALL", "en_US.UTF-8");
    // 2021-03-04 12:00:00 UTC: the same date in every time zone a player lives in.
    const std::chrono::system_clock::time_point noon{std::chrono::seconds(1614859200)};
    EXPECT_EQ(Framework::formatTimestampToLocalizedDate(noon), "3/4/21");
    const std::string longDate = Framework::formatTimestampToLocalizedDateLong(noon);
    // Only the beginning is compared, so whatever the long format puts after the date is left
    // open.
    EXPECT_EQ(longDate.rfind("March 4, 2021", 0), 0u) << longDate;
    // Rounding to the nearest second would move this to 12:00:01; the text has to stay the same,
    // so the fraction is cut off.
    EXPECT_EQ(Framework::formatTimestampToLocalizedDateLong(noon + std::chrono::milliseconds(999)), longDate);

    // The locale is looked up anew for each call, so the change works within one process. The two
    // scopes end in reverse order, which brings back the English value and then the original one.
    kmtest::ScopedEnvironment german("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(Framework::formatTimestampToLocalizedDate(noon), "04.03.21");
}

TEST_F(FrameworkServicesTest, ShareWritesAMailAndTheStoreLinkUsesTheConfiguredHost) {
    Framework::share("Victory!", "I won & you?", "shot.png");
    Framework::openRateMe("12345");
    // A space becomes %20, and the & of the message becomes %26, since a bare & would start
    // another field of the mail address. The store link puts "id" before the number it is given.
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"mailto:?subject=Victory%21&body=I%20won%20%26%20you%3F",
                                                       "https://store.kestrelmoor.invalid/app/id12345"}));
}
