/*
 * Each client turns a call into a short line of text in its calls list, in the order the calls
 * arrive, and stores any handler or listener passed with it. No stored handler is run from inside
 * the call that brought it, so the test picks the moment of the answer. The video client has
 * methods for answering, which work from its stored zones and queued requests. For the two wall
 * clients the test calls the public handlers and listeners itself. ScriptedAdClients creates and
 * installs all three and shares ownership of them, so code under test has to fetch its clients
 * after that object is built.
 */
#pragma once

// Scripted stand-ins for the advertising and offer-wall clients: each writes the calls it gets and keeps
// the handlers it is given, and the test answers through them (an ad now, late or never, an expiry, a
// reward, coins, availability, credits). Installed for as long as the installer lives.

#include "service/platform/OfferWallClient.h"
#include "service/platform/RewardedOfferWallClient.h"
#include "service/platform/VideoAdClient.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kmtest {

class ScriptedVideoAdClient : public mvinternal::VideoAdClient {
public:
    struct Request {
        std::string zoneId;
        AdHandler onSuccess;
        ErrorHandler onFailure;
    };

    // Ids "a" and "b" for application "app" log "configure app a b". A later call replaces both
    // the zone list and the completion handler.
    void configure(const std::string& applicationId, const std::vector<std::string>& zoneIds,
                   ConfiguredHandler completion) override {
        // This local text hides the member map of the same name, which stays untouched until
        // finishConfiguration.
        std::string zones;
        for (const std::string& zoneId : zoneIds) {
            zones += " " + zoneId;
        }
        calls.push_back("configure " + applicationId + zones);
        configuredZones = zoneIds;
        mCompletion = std::move(completion);
    }
    // Requests queue up in order, and the zone id is not checked against the configured ones.
    void requestInterstitial(const std::string& zoneId, AdHandler onSuccess,
                             ErrorHandler onFailure) override {
        calls.push_back("request " + zoneId);
        requests.push_back({zoneId, std::move(onSuccess), std::move(onFailure)});
    }
    // A null ad is logged as "show nothing" and still added to shown, so shown has one entry for
    // each call. The result is true in both cases.
    bool show(const std::shared_ptr<Ad>& ad) override {
        calls.push_back(ad ? "show" : "show nothing");
        shown.push_back(ad);
        return true;
    }
    std::string getVersion() const override { return "scripted"; }

    // Ends the configuration with a zone object for every configured zone, paying the amount.
    void finishConfiguration(int32_t rewardAmount) {
        // A repeated run replaces the zone objects in the map with new ones. The map and the
        // handler share the same objects.
        for (const std::string& zoneId : configuredZones) {
            auto zone = std::make_shared<Zone>();
            zone->identifier = zoneId;
            zone->rewardAmount = rewardAmount;
            zones[zoneId] = zone;
        }
        // A second pass over the configured ids keeps their order, where the map would sort them:
        // "b", "a" is delivered as b, a. An id listed twice yields the same final object twice.
        std::vector<std::shared_ptr<Zone>> delivered;
        for (const std::string& zoneId : configuredZones) {
            delivered.push_back(zones[zoneId]);
        }
        if (mCompletion) {
            mCompletion(delivered);
        }
    }
    // Answers the oldest open request with a new ad (kept in ads) or a failure.
    std::shared_ptr<Ad> deliverAd() {
        // The request leaves the queue before its handler runs, so a handler that asks for another
        // ad just adds a new entry. The ad is already in ads by then.
        Request request = takeRequest();
        auto ad = std::make_shared<Ad>();
        ads.push_back(ad);
        if (request.onSuccess) {
            request.onSuccess(ad);
        }
        return ad;
    }
    void failRequest(const std::string& error = "no fill") {
        Request request = takeRequest();
        if (request.onFailure) {
            request.onFailure(error);
        }
    }
    // Check this first when unsure: deliverAd and failRequest need at least one open request.
    bool hasOpenRequest() const { return !requests.empty(); }

    std::vector<std::string> calls;
    std::vector<std::string> configuredZones;
    std::map<std::string, std::shared_ptr<Zone>> zones;
    std::vector<Request> requests;
    std::vector<std::shared_ptr<Ad>> ads;
    std::vector<std::shared_ptr<Ad>> shown;

private:
    Request takeRequest() {
        // Copied out first, because the erase destroys the queue's own entry.
        Request request = requests.front();
        requests.erase(requests.begin());
        return request;
    }
    ConfiguredHandler mCompletion;
};

class ScriptedRewardedOfferWallClient : public mvinternal::RewardedOfferWallClient {
public:
    void setLogLevel(int32_t level) override { calls.push_back("log level " + std::to_string(level)); }
    void start(const Options& options) override {
        calls.push_back("start " + options.applicationId + " " + options.securityToken +
                        (options.precacheVideos ? " precache" : ""));
    }
    void setRewardNoticeShown(bool shown) override {
        calls.push_back(shown ? "reward notice" : "no reward notice");
    }
    std::string getVersion() const override { return "scripted"; }
    // Listeners are kept as plain pointers and not logged; the client does not own them.
    void setVideoListener(VideoListener* listener) override { videoListener = listener; }
    VideoListener* getVideoListener() const override { return videoListener; }
    void setVideoCompletionNoticeShown(bool shown) override {
        calls.push_back(shown ? "completion notice" : "no completion notice");
    }
    void requestVideo() override { calls.push_back("request video"); }
    void showVideo() override { calls.push_back("show video"); }
    void setCurrencyListener(CurrencyListener* listener) override { currencyListener = listener; }
    CurrencyListener* getCurrencyListener() const override { return currencyListener; }
    void requestCoinDelta() override { calls.push_back("coins?"); }
    void showOfferWall(bool dismissOnRedirect, bool showCloseButtonOnLoad, std::function<void()> onShown,
                       std::function<void(const std::string& error)> onDismissed) override {
        // The std::string is needed because two C string pointers cannot be added.
        calls.push_back(std::string("offer wall") + (dismissOnRedirect ? " dismiss on redirect" : "") +
                        (showCloseButtonOnLoad ? " close button" : ""));
        // Only the latest pair is kept. Both are empty until the first call, and calling an empty
        // std::function throws.
        wallShown = std::move(onShown);
        wallDismissed = std::move(onDismissed);
    }

    std::vector<std::string> calls;
    VideoListener* videoListener = nullptr;
    CurrencyListener* currencyListener = nullptr;
    std::function<void()> wallShown;
    std::function<void(const std::string& error)> wallDismissed;
};

class ScriptedOfferWallClient : public mvinternal::OfferWallClient {
public:
    void setClientSideCallbacks(int32_t value) override {
        calls.push_back("callbacks " + std::to_string(value));
    }
    void setListener(Listener* newListener) override { listener = newListener; }
    Listener* getListener() const override { return listener; }
    void setUserIdentifier(const std::string& userId) override { calls.push_back("user " + userId); }
    void initialize(const std::string& applicationKey, const std::vector<std::string>& adUnits) override {
        // Only the first ad unit is logged; an empty list leaves the line ending in a space.
        calls.push_back("initialize " + applicationKey + " " + (adUnits.empty() ? "" : adUnits[0]));
    }
    void showOfferWall() override { calls.push_back("show wall"); }
    void requestCredits() override { calls.push_back("credits?"); }
    std::string getVersion() const override { return "scripted"; }

    std::vector<std::string> calls;
    Listener* listener = nullptr;
};

// Puts scripted clients in place of the platform's own; the platform's come back with its end.
class ScriptedAdClients {
public:
    ScriptedAdClients()
        : videoAds(std::make_shared<ScriptedVideoAdClient>()),
          rewardedWall(std::make_shared<ScriptedRewardedOfferWallClient>()),
          offerWall(std::make_shared<ScriptedOfferWallClient>()) {
        mvinternal::VideoAdClient::install(videoAds);
        mvinternal::RewardedOfferWallClient::install(rewardedWall);
        mvinternal::OfferWallClient::install(offerWall);
    }
    ~ScriptedAdClients() {
        // Null is installed, not the clients that were there before, so the end of a nested
        // installer does not bring back the outer one's clients.
        mvinternal::VideoAdClient::install(nullptr);
        mvinternal::RewardedOfferWallClient::install(nullptr);
        mvinternal::OfferWallClient::install(nullptr);
    }
    // With a copy, the first of the two to be destroyed would uninstall the clients while the
    // other still lived.
    ScriptedAdClients(const ScriptedAdClients&) = delete;
    ScriptedAdClients& operator=(const ScriptedAdClients&) = delete;

    std::shared_ptr<ScriptedVideoAdClient> videoAds;
    std::shared_ptr<ScriptedRewardedOfferWallClient> rewardedWall;
    std::shared_ptr<ScriptedOfferWallClient> offerWall;
};

} // namespace kmtest
