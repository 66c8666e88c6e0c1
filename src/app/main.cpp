// Entry point of the game: reads the command line and hands the run to the application shell.
#include "gannet/support/GNLog.h"
#include "service/platform/AppController.h"
#include "service/net/WebDavUrl.h"
#include "service/util/Random.h"
#include "service/platform/CloudStorageBackendStore.h"
#include "src/app/AppDelegate.h"
#include "src/app/LaunchOptions.h"
#include "src/services/OnlineMatches.h"

#include <cstdio>
#include <string>

// Exit status 2 marks a refused command line and 0 a request for help; otherwise the controller's
// result is the status. The checks come before the controller is built, so a bad place is reported
// on stderr before the game runs. Some options travel in the run settings, the others through the
// delegate.
int main(int argc, char** argv) {
    LaunchOptions options;
    std::string error;
    if (!LaunchOptions::parse(argc, argv, &options, &error)) {
        std::fprintf(stderr, "kestrelmoor: %s\n%s", error.c_str(), LaunchOptions::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(LaunchOptions::usage(), stdout);
        return 0;
    }

    if (!options.cloudDir.empty()) {
        // An empty string means success here, whereas checkWebDavUrl() below answers with a bool
        // and gives its reason through problem.
        const std::string problem = mvinternal::CloudStorageBackendStore::prepareFolder(options.cloudDir);
        if (!problem.empty()) {
            std::fprintf(stderr, "kestrelmoor: --cloud-dir %s: %s\n", gannet::gnQuotedExcerpt(options.cloudDir).c_str(),
                         problem.c_str());
            return 2;
        }
    }

    if (!options.cloudUrl.empty()) {
        std::string problem;
        if (!mvinternal::checkWebDavUrl(options.cloudUrl, problem)) {
            std::fprintf(stderr, "kestrelmoor: --cloud-url %s: %s\n", gannet::gnQuotedExcerpt(options.cloudUrl).c_str(),
                         problem.c_str());
            return 2;
        }
    }

    // Seeded before the controller exists, so that nothing the game draws comes earlier. Without
    // --seed the generator is left alone.
    if (options.hasRandomSeed) {
        mvutil::setRandomSeed(mvutil::defaultRandom(), options.randomSeed);
    }

    mvinternal::AppRunOptions run;
    run.launch.window.width = options.width;
    run.launch.window.height = options.height;
    run.launch.window.headless = options.headless;
    run.launch.notification = options.notificationData;
    run.frames = options.frames;
    run.fixedFrameTime = options.fixedDeltaTime;
    run.screenshotPath = options.screenshotPath;
    run.drawShotsOnly = options.drawShotsOnly;
    run.inputPath = options.inputPath;
    run.resourcesPath = options.resourcesDir;
    run.writablePath = options.dataDir;
    std::string why;
    // parse() lets this pair through, so it is refused here, before either place is checked.
    // matchPlace below relies on that.
    if (!options.matchDir.empty() && !options.matchUrl.empty()) {
        std::fprintf(stderr, "kestrelmoor: --match-dir and --match-url exclude each other\n");
        return 2;
    }
    if (!options.matchDir.empty() && !kestrelmoor::prepareMatchFolder(options.matchDir, why)) {
        std::fprintf(stderr, "kestrelmoor: --match-dir: %s\n", why.c_str());
        return 2;
    }
    if (!options.matchUrl.empty() && !kestrelmoor::checkMatchServer(options.matchUrl, why)) {
        std::fprintf(stderr, "kestrelmoor: --match-url: %s\n", why.c_str());
        return 2;
    }
    const int battleLevelId = options.battleLevelId;
    const int onlineLevelId = options.onlineLevelId;
    const std::string cloudDir = options.cloudDir;
    const std::string cloudUrl = options.cloudUrl;
    // At most one of the two is set by now, so one string can carry either; it stays empty when
    // neither was given.
    const std::string matchPlace = options.matchDir.empty() ? options.matchUrl : options.matchDir;
    const bool computerPlays = options.computerPlays;
    // The factory holds copies of the settings and applies all of them before it hands the
    // delegate over, so the controller never receives a half-configured one.
    mvinternal::AppController controller([battleLevelId, onlineLevelId, cloudDir, cloudUrl, matchPlace, computerPlays] {
        auto* delegate = new kestrelmoor::AppDelegate(battleLevelId, matchPlace);
        delegate->setCloudFolder(cloudDir);
        delegate->setCloudUrl(cloudUrl);
        delegate->setOnlineLevel(onlineLevelId);
        delegate->setComputerPlays(computerPlays);
        delegate->setLocalGameService(true);
        return delegate;
    });
    return controller.run(run);
}
