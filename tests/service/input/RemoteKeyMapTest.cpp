/*
 * Checks the key map download: what gets cached, which devices are matched again and which
 * addresses are requested at all. One test hands answers straight to onRemoteKeyMap; the other
 * sets the address as item data and lets initModules and the drained queue take it through a
 * canned transport.
 */
#include "service/input/InputConnector.h"

#include "service/input/InputBackendDummy.h"
#include "support/InputRecorder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using mvutil::InputDevice;
using mvutil::KeyMap;

namespace {

const char* const kRemoteKey = "inputmanager.remote.keymap.url";

class RemoteKeyMapTest : public kmtest::InputServiceTest {
protected:
    std::string cached() const {
        // A missing file also gives an empty text, so the tests cannot tell an absent cache from
        // an empty one.
        std::ifstream in(folders.writablePath("mvinternal_remote_keymap.xml"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string keyMaps(const std::string& elements) { return "<keyMaps>" + elements + "</keyMaps>"; }

    // Declared before the seam that points to it, so the seam is destroyed first.
    kmtest::CannedHttpTransport transport;
    kmtest::ScopedSeam<mvinternal::HttpTransport> seam{&transport};
};

TEST_F(RemoteKeyMapTest, ADownloadIsCachedAndMatchesOnlyDevicesWhoseMapCameFromTheList) {
    mvinternal::InputConnector* connector = startDummy();
    // The download offers a map for the same ids, none/none, so the check on "platform" shows that
    // a map handed in with the device is kept even when the ids match.
    gannet::GNRetained<KeyMap> own(KeyMap::create("none", "none", "Own", KeyMap::LAYOUT_APPLE));
    connector->addDevice("listed", "Listed", "a", "1");
    connector->registerDevice(InputDevice::create("InputProvider", "platform", "Platform", "none", "none", own.get()));
    const std::string cachePath = folders.writablePath("mvinternal_remote_keymap.xml");
    const std::string body = keyMaps(R"(<keyMap vendorId="a" productId="1" name="Remote"/>)"
                                     R"(<keyMap vendorId="none" productId="none" name="Other"/>)");

    // Status 404 with a good body and status 200 with an empty one both count as failures.
    connector->onRemoteKeyMap(404, body, cachePath);
    connector->onRemoteKeyMap(200, "", cachePath);
    EXPECT_TRUE(cached().empty()) << "a failed download leaves the cache alone";
    EXPECT_TRUE(connector->getDevice("listed")->hasGenericKeyMap());

    connector->onRemoteKeyMap(200, body, cachePath);
    EXPECT_EQ(cached(), body);
    EXPECT_EQ(connector->getDevice("listed")->getKeyMap()->getName(), "Remote");
    EXPECT_EQ(connector->getDevice("platform")->getKeyMap(), own.get()) << "a backend's own map stays";
    EXPECT_TRUE(connector->getInternalDevice()->hasGenericKeyMap()) << "the internal device is not matched again";
}

TEST_F(RemoteKeyMapTest, OnlyHttpsAddressesAreFetchedAndTheAnswerIsCappedAndCached) {
    const struct {
        const char* address;
        bool fetched;
    } cases[] = {{"http://example.com/keymap.xml", false},
                 {"example.com/keymap.xml", false},
                 {"file:///etc/passwd", false},
                 {"HTTPS://example.com/keymap.xml", true}};
    for (const auto& c : cases) {
        // Cleared for each address, so the count below belongs to this one alone.
        transport.requests.clear();
        transport.reply.completed = true;
        transport.reply.status = 200;
        const std::string body = keyMaps(R"(<keyMap vendorId="a" productId="1" name="Fetched"/>)");
        transport.reply.body.assign(body.begin(), body.end());
        std::string logged;
        mvinternal::InputConnector* connector = nullptr;
        {
            // The capture covers the set-up and the drained queue, and ends before the checks.
            kmtest::LogCapture log;
            manager()->addModule("InputProvider", "dummy", mvinternal::kPlatformEvery);
            manager()->setItemData("InputProvider", kRemoteKey, c.address, mvinternal::kPlatformEvery);
            manager()->initModules();
            connector = manager()->getModule("InputProvider", true);
            drainQueue();
            logged = log.take();
        }
        // Fatal because requests[0] is read next. The capital HTTPS must pass, so the scheme is
        // compared without regard to case.
        ASSERT_EQ(transport.requests.size(), c.fetched ? 1u : 0u) << c.address;
        if (c.fetched) {
            EXPECT_EQ(transport.requests[0].limits.maxResponseBytes, mvinternal::InputConnector::kMaxKeyMapFileSize);
            EXPECT_EQ(cached(), body);
            EXPECT_EQ(connector->findKeyMap("a", "1")->getName(), "Fetched");
        } else {
            EXPECT_NE(logged.find("only https"), std::string::npos) << c.address << ": " << logged;
        }
        // The next address needs a manager whose modules have not been set up yet.
        mvutil::InputManager::purgeSharedInstance();
    }
}

} // namespace
