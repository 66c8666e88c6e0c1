/*
 * Copies type, id, errors and completion from an order, so later changes to the order do not reach
 * the snapshot.
 */
#include "src/players/OrderMessageData.h"

#include "src/players/Order.h"

namespace kestrelmoor {

OrderMessageData* OrderMessageData::create(const Order* order) {
    return gannet::gnCreateAutoreleased<OrderMessageData>([order](OrderMessageData* data) {
        if (order) {
            data->mOrderType = order->getOrderType();
            data->mOrderId = order->getOrderId();
            data->mErrors = order->getErrors();
            data->mCompleted = order->isCompleted();
        }
        return true;
    });
}

// With two errors, indexes 0 and 1 are valid and 2 gives -1.
int32_t OrderMessageData::getError(int32_t index) const {
    if (index < 0 || index >= getErrorCount()) {
        return -1;
    }
    return mErrors[static_cast<size_t>(index)];
}

} // namespace kestrelmoor
