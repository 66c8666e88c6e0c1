// The built game's launch with and without the advertising and offer-wall accounts: with them the backends
// start and the local clients write their calls; without them the modules run on their dummies.
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Every account the game's interstitial and offer-wall modules need, and the debug lines.
const char* const kAdAccounts =
    "env KM_DEBUG_LOGS=1 KM_ADCOLONY_APPLICATION_IDENTIFIER=app-test "
    "KM_ADCOLONY_ZONE_IDENTIFIER_DAILYREWARD=zone-daily "
    "KM_ADCOLONY_ZONE_IDENTIFIER_REWARD=zone-reward KM_SPONSORPAY_APPLICATION_IDENTIFIER=wall-test "
    "KM_SPONSORPAY_SECURITY_TOKEN=0123456789abcdef0123456789abcdef "
    "KM_SUPERSONIC_APPLICATION_IDENTIFIER=wall-key";
// Each -u removes a variable that the test process may have inherited, so accounts set on the
// developer's machine cannot start a backend in this run.
const char* const kNoAdAccounts =
    "env -u KM_ADCOLONY_APPLICATION_IDENTIFIER -u KM_ADCOLONY_ZONE_IDENTIFIER_DAILYREWARD "
    "-u KM_ADCOLONY_ZONE_IDENTIFIER_REWARD -u KM_SPONSORPAY_APPLICATION_IDENTIFIER -u "
    "KM_SPONSORPAY_SECURITY_TOKEN "
    "-u KM_SUPERSONIC_APPLICATION_IDENTIFIER";

// Runs the built game for twelve frames without a window and returns its exit code and output. The
// environment text is an "env" command prefix. The data folder lies in a scratch folder of its
// own, so no earlier run's data can affect the result, and it is deleted once the program has
// ended.
kmtest::ProgramRun launchWithAdAccounts(const std::string& environment, const std::string& name) {
    const std::filesystem::path folder = kmtest::scratchFolder(name);
    kmtest::ProgramRun run = kmtest::runProgram(
        "--headless --frames 12 --data-dir '" + (folder / "data").string() + "'", environment);
    std::filesystem::remove_all(folder);
    return run;
}

TEST(AdServicesProgramTest, WithAccountsTheBackendsStartOnTheLocalClientsWithoutThemTheDummiesServe) {
    const kmtest::ProgramRun withAccounts = launchWithAdAccounts(kAdAccounts, "ad-accounts");
    ASSERT_EQ(withAccounts.exitCode, 0) << withAccounts.output;
    // The offer wall that reports itself unavailable is expected too: the line shows that its
    // backend was started with the account.
    for (const char* line : {"InterstitialBackendAdColony(AdColonyDailyRewardInterstitial): init()",
                             "LocalVideoAds: configure(zones: zone-reward, zone-daily)",
                             "LocalRewardedOfferWall: start(wall-test)",
                             "LocalOfferWall: initialize(1 ad units): unavailable"}) {
        EXPECT_NE(withAccounts.output.find(line), std::string::npos) << line << "\n" << withAccounts.output;
    }
    // The security token must not be printed. Searching for its first half also finds a shortened
    // copy of it.
    EXPECT_EQ(withAccounts.output.find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(withAccounts.output.find("Missing adcolony"), std::string::npos);

    // The same launch without accounts must still succeed; a missing account costs a warning that
    // names the variable to set, not the start of the game.
    const kmtest::ProgramRun withoutAccounts = launchWithAdAccounts(kNoAdAccounts, "no-ad-accounts");
    ASSERT_EQ(withoutAccounts.exitCode, 0) << withoutAccounts.output;
    EXPECT_NE(
        withoutAccounts.output.find("Warning: Missing adcolony.application.identifier (environment "
                                    "KM_ADCOLONY_APPLICATION_IDENTIFIER or service-accounts.cfg): the module "
                                    "AdColonyDailyRewardInterstitial runs on its dummy backend"),
        std::string::npos)
        << withoutAccounts.output;
    // The bracket belongs to the search: it matches the backend's own log lines, which name the
    // module in brackets.
    EXPECT_EQ(withoutAccounts.output.find("InterstitialBackendAdColony("), std::string::npos);
    EXPECT_EQ(withoutAccounts.output.find("LocalVideoAds: configure"), std::string::npos);
}

} // namespace
