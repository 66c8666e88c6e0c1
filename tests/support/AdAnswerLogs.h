/*
 * Records service answers in arrival order so that a test can compare them as plain text. Each
 * callback appends a line to its object's own vector: a word for the kind of answer, the module id
 * and, where the callback carries one, the number. A test registers the object as a delegate, lets
 * the service run and then reads the lines.
 */
#pragma once

// Delegates of the interstitial and offer-wall services that write each answer as one line ("failed M 3",
// "currency M 12"); take() hands the lines over and starts afresh.

#include "service/interstitial/InterstitialDelegate.h"
#include "service/virtualcurrency/VirtualCurrencyDelegate.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kmtest {

class InterstitialAnswerLog : public mvutil::InterstitialDelegate {
public:
    void onInterstitialReceived(const std::string& moduleId) override { log.push_back("received " + moduleId); }
    void onRewardedInterstitialReceived(const std::string& moduleId, int32_t amount) override {
        log.push_back("rewarded " + moduleId + " " + std::to_string(amount));
    }
    void onRewardedInterstitialFinished(const std::string& moduleId, int32_t amount) override {
        log.push_back("finished " + moduleId + " " + std::to_string(amount));
    }
    void onFailedToReceiveInterstitial(const std::string& moduleId, int32_t errorCode) override {
        log.push_back("failed " + moduleId + " " + std::to_string(errorCode));
    }
    void onPresentInterstitial(const std::string& moduleId) override { log.push_back("present " + moduleId); }
    void onInterstitialDismissed(const std::string& moduleId) override { log.push_back("dismissed " + moduleId); }
    void onLeaveApplication(const std::string& moduleId) override { log.push_back("leave " + moduleId); }
    // The exchange leaves an empty vector behind, so a second take() with no answer in between
    // returns nothing and no line is handed over twice.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    // Public, so a test can also look at the lines without emptying them.
    std::vector<std::string> log;
};

class CurrencyAnswerLog : public mvutil::VirtualCurrencyDelegate {
public:
    void onCurrencyUpdate(const std::string& moduleId, int32_t amount) override {
        log.push_back("currency " + moduleId + " " + std::to_string(amount));
    }
    void onOfferwallClosed(const std::string& moduleId) override { log.push_back("closed " + moduleId); }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
};

} // namespace kmtest
