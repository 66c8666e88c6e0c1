/*
 * Checks the static plugin registry: entries come back in registration order, and a dump lists
 * them in the engine log while stderr stays empty. The registry is shared by the whole process, so
 * the fixture clears it before and after every test.
 */
#include "service/core/PluginRegistry.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using mvutil::PluginRegistry;
using mvutil::PluginRegistryEntry;

namespace {

class PluginRegistryTest : public testing::Test {
protected:
    void SetUp() override { PluginRegistry::clear(); }
    void TearDown() override { PluginRegistry::clear(); }
};

} // namespace

TEST_F(PluginRegistryTest, WithoutRegistrationsTheRegistryIsEmptyAndDumpsNothing) {
    EXPECT_TRUE(PluginRegistry::getPlugins().empty());
    testing::internal::CaptureStderr();
    PluginRegistry::dump();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(PluginRegistryTest, EntriesKeepRegistrationOrderAndDumpListsThem) {
    PluginRegistry::registerPlugin(new PluginRegistryEntry("SoundBackend-NullSound", "1.0.0", ""));
    PluginRegistry::registerPlugin(new PluginRegistryEntry("Billing", "2.1", "T_INFO_BILLING"));

    const std::vector<PluginRegistryEntry*> plugins = PluginRegistry::getPlugins();
    ASSERT_EQ(plugins.size(), 2u);
    EXPECT_EQ(plugins[0]->getName(), "SoundBackend-NullSound");
    EXPECT_EQ(plugins[1]->getVersion(), "2.1");
    EXPECT_EQ(plugins[1]->getInfoTextKey(), "T_INFO_BILLING");

    // The listing goes to the engine log, which the launch shows.
    kmtest::LogCapture log;
    // Stderr is captured beside the log, so a listing sent to the wrong one of the two outputs
    // fails the test.
    testing::internal::CaptureStderr();
    PluginRegistry::dump();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The header ends with the number of entries, 2 here. Each entry line has name and version;
    // the info text key does not appear.
    EXPECT_EQ(log.take(), "Gannet: Dump Plugin Registry: 2\n    SoundBackend-NullSound: Version 1.0.0\n"
                          "    Billing: Version 2.1\n");
}
