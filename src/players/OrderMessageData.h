#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class Order;

// What a mission script sees of an order: a copy taken when the computer player reports on a squad,
// never written back. Main thread only.
class OrderMessageData : public gannet::GNObject {
public:
    // Autoreleased; a null order gives the empty snapshot (type and id -1).
    static OrderMessageData* create(const Order* order);

    int32_t getOrderType() const { return mOrderType; }
    int32_t getOrderId() const { return mOrderId; }
    bool getIsCompleted() const { return mCompleted; }
    int32_t getErrorCount() const { return static_cast<int32_t>(mErrors.size()); }
    // -1 for an index outside the list.
    int32_t getError(int32_t index) const;

private:
    int32_t mOrderType = -1;
    int32_t mOrderId = -1;
    std::vector<int32_t> mErrors;
    bool mCompleted = false;
};

} // namespace kestrelmoor
