#pragma once

#include "gannet/base/GNObject.h"

#include <cstdint>

namespace kestrelmoor {

// An order as the mission scripts see it; holds only what its callers need so far. Main thread only.
class OrderMessageData : public gannet::GNObject {
public:
    OrderMessageData(int32_t orderType, int32_t orderId) : mOrderType(orderType), mOrderId(orderId) {}

    int32_t getOrderType() const { return mOrderType; }
    int32_t getOrderId() const { return mOrderId; }

private:
    int32_t mOrderType = -1;
    int32_t mOrderId = -1;
};

} // namespace kestrelmoor
