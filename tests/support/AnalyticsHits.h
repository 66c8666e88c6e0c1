#pragma once

// Runs the usage-analytics service on its local backend for as long as it lives (a tracking id in the
// environment, so that the player profile finds one too, and the module declared "google") and reads back the hits it wrote to the data folder, each as
// one text: "category|action|label" with "|value" after it when the value is not 0 (no label: nothing
// after the second "|"), "VIEW|screen|" for a screen view and "TIMING|category|seconds|name|label" for a
// timing hit. On the way out the service is purged and its hit files removed.

#include "gannet/support/GNFileUtils.h"
#include "service/analytics/AnalyticsManager.h"
#include "service/core/Framework.h"
#include "service/platform/AnalyticsTracker.h"
#include "service/platform/PlatformMainQueue.h"
#include "support/ScopedEnvironment.h"

#include <json/json.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kmtest {

class AnalyticsHits {
public:
    static constexpr const char* kTrackingId = "UA-0000000-1";

    AnalyticsHits() {
        removeHitFiles();
        restartService("google");
    }
    ~AnalyticsHits() {
        mvutil::AnalyticsManager::purgeSharedInstance();
        drainQueue();
        removeHitFiles();
    }
    AnalyticsHits(const AnalyticsHits&) = delete;
    AnalyticsHits& operator=(const AnalyticsHits&) = delete;

    // A fresh manager with the module declared as the profile declares it.
    static void restartService(const std::string& backendType) {
        // The library's start registers the backend types.
        mvutil::Framework::startOnce();
        mvutil::AnalyticsManager::purgeSharedInstance();
        mvutil::AnalyticsManager* analytics = mvutil::AnalyticsManager::sharedInstance();
        analytics->setItemData("module.Analytics", backendType);
        analytics->setItemData("Analytics.google.application.identifier", kTrackingId);
        analytics->initModules();
        drainQueue();
    }

    static std::string hitPath() {
        return gannet::GNFileUtils::sharedFileUtils()->getWritablePath() + mvinternal::AnalyticsTracker::kFileName;
    }

    // The backend's calls wait for the platform's main queue.
    static void drainQueue() {
        for (int round = 0; round < 3; ++round) {
            mvinternal::PlatformMainQueue::drain();
        }
    }

    // Every hit written so far, oldest first; a line that is not a JSON object reads "BAD <line>".
    std::vector<std::string> events() const {
        drainQueue();
        std::vector<std::string> hits;
        std::ifstream in(hitPath());
        std::string line;
        while (std::getline(in, line)) {
            hits.push_back(describe(line));
        }
        return hits;
    }
    std::string last() const {
        const std::vector<std::string> all = events();
        return all.empty() ? std::string() : all.back();
    }

    // Forgets the hits written so far.
    void clear() const {
        drainQueue();
        removeHitFiles();
    }
    // Forgets the hits and runs the service on the local backend again: a player profile made meanwhile
    // without the player's consent has put it on the dummy.
    void restart() const {
        clear();
        restartService("google");
    }

    static std::string describe(const std::string& line) {
        Json::Value hit;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::istringstream stream(line);
        if (!Json::parseFromStream(builder, stream, &hit, &errors) || !hit.isObject()) {
            return "BAD " + line;
        }
        const std::string type = hit["hit"].asString();
        const std::string label = hit.isMember("label") ? hit["label"].asString() : std::string();
        if (type == "screenview") {
            return "VIEW|" + hit["screen"].asString() + "|";
        }
        if (type == "timing") {
            return "TIMING|" + hit["category"].asString() + "|" + std::to_string(hit["interval"].asInt64()) + "|" +
                   hit["name"].asString() + "|" + label;
        }
        std::string text = hit["category"].asString() + "|" + hit["action"].asString() + "|" + label;
        if (hit["value"].asInt64() != 0) {
            text += "|" + std::to_string(hit["value"].asInt64());
        }
        return text;
    }

private:
    ScopedEnvironment mTrackingId{"KM_GOOGLE_APPLICATION_IDENTIFIER", kTrackingId};

    static void removeHitFiles() {
        const std::string folder = gannet::GNFileUtils::sharedFileUtils()->getWritablePath();
        std::remove((folder + mvinternal::AnalyticsTracker::kFileName).c_str());
        std::remove((folder + mvinternal::AnalyticsTracker::kOlderFileName).c_str());
    }
};

} // namespace kmtest
