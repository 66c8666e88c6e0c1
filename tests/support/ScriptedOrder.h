#pragma once

// An order of the computer opponent whose steps a test scripts: it notes every phase in a shared log
// (with the unit and whether the order was primary), completes after a number of executions, may answer
// false, and may charge processor time to a test clock. Game tests only.

#include "src/players/Order.h"
#include "src/units/Unit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kmtest {

class ScriptedOrder : public kestrelmoor::Order {
public:
    // Autoreleased; completes after completeAfter executions (never for 0).
    static ScriptedOrder* create(std::vector<std::string>* log, const std::string& name, int32_t type,
                                 int32_t completeAfter = 0) {
        return gannet::gnCreateAutoreleased<ScriptedOrder>([&](ScriptedOrder* order) {
            order->mLog = log;
            order->mName = name;
            order->mType = type;
            order->mCompleteAfter = completeAfter;
            return order->init(nullptr, -1, 0, false);
        });
    }

    int32_t getOrderType() const override { return mType; }
    void prepareStep() override {
        Order::prepareStep();
        mLog->push_back(mName + " prepare");
    }
    bool execute(kestrelmoor::Unit* unit) override {
        Order::execute(unit);
        mLog->push_back(mName + " " + std::to_string(unit->getId()) + (isPrimary() ? "" : " aside"));
        if (onExecute) {
            onExecute(unit);
        }
        if (mCompleteAfter > 0 && ++mExecutions >= mCompleteAfter) {
            complete();
        }
        return mAnswer;
    }
    void finishStep() override { mLog->push_back(mName + " finish"); }

    void answer(bool value) { mAnswer = value; }
    std::function<void(kestrelmoor::Unit*)> onExecute;

private:
    std::vector<std::string>* mLog = nullptr;
    std::string mName;
    int32_t mType = kMove;
    int32_t mCompleteAfter = 0;
    int32_t mExecutions = 0;
    bool mAnswer = true;
};

} // namespace kmtest
