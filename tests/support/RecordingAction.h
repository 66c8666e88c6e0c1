#pragma once

#include "gannet/actions/GNActionInstant.h"
#include "gannet/actions/GNActionInterval.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kmtest {

// What the actions under test did, in order: "<name>.start", "<name>.update(<t>)" with t to three
// decimals, "<name>.stop". The update times are also kept as numbers.
struct ActionLog {
    std::vector<std::string> calls;
    std::vector<float> times;

    void clear() {
        calls.clear();
        times.clear();
    }
};

inline std::string formatTime(float t) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(t));
    return text;
}

// An interval action of a chosen duration that records its start, updates and stops. Its reverse and its
// copies record into the same log; the reverse's name carries a trailing "'".
class RecordingInterval : public gannet::GNActionInterval {
public:
    RecordingInterval() = default;
    RecordingInterval(ActionLog* log, std::string name) : mLog(log), mName(std::move(name)) {}

    // Autoreleased.
    static RecordingInterval* create(ActionLog* log, const std::string& name, float duration) {
        auto* action = new RecordingInterval(log, name);
        action->initWithDuration(duration);
        action->autorelease();
        return action;
    }

    void startWithTarget(gannet::GNNode* target) override {
        GNActionInterval::startWithTarget(target);
        record("start");
    }
    void update(float t) override {
        record("update(" + formatTime(t) + ")");
        if (mLog) {
            mLog->times.push_back(t);
        }
    }
    void stop() override {
        record("stop");
        GNActionInterval::stop();
    }
    gannet::GNFiniteTimeAction* reverse() override { return create(mLog, mName + "'", mDuration); }
    gannet::GNObject* copyWithZone(gannet::GNZone* zone) override {
        std::unique_ptr<gannet::GNZone> temporaryZone;
        auto* copy = gannet::gnCopyObjectFor<RecordingInterval>(zone, temporaryZone);
        GNActionInterval::copyWithZone(zone);
        copy->mLog = mLog;
        copy->mName = mName;
        return copy;
    }

private:
    void record(const std::string& call) {
        if (mLog) {
            mLog->calls.push_back(mName + "." + call);
        }
    }

    ActionLog* mLog = nullptr;
    std::string mName;
};

// The same for an instant action; it records "<name>.run" where it does its work.
class RecordingInstant : public gannet::GNActionInstant {
public:
    RecordingInstant() = default;
    RecordingInstant(ActionLog* log, std::string name) : mLog(log), mName(std::move(name)) {}

    // Autoreleased.
    static RecordingInstant* create(ActionLog* log, const std::string& name) {
        auto* action = new RecordingInstant(log, name);
        action->autorelease();
        return action;
    }

    void startWithTarget(gannet::GNNode* target) override {
        GNActionInstant::startWithTarget(target);
        record("start");
    }
    void update(float t) override {
        (void)t;
        record("run");
    }
    void stop() override {
        record("stop");
        GNActionInstant::stop();
    }
    gannet::GNObject* copyWithZone(gannet::GNZone* zone) override {
        std::unique_ptr<gannet::GNZone> temporaryZone;
        auto* copy = gannet::gnCopyObjectFor<RecordingInstant>(zone, temporaryZone);
        GNActionInstant::copyWithZone(zone);
        copy->mLog = mLog;
        copy->mName = mName;
        return copy;
    }

private:
    void record(const std::string& call) {
        if (mLog) {
            mLog->calls.push_back(mName + "." + call);
        }
    }

    ActionLog* mLog = nullptr;
    std::string mName;
};

} // namespace kmtest
