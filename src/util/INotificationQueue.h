#pragma once

// Whether notifications wait to be seen, for the map's touch input, which ignores new input then; the
// notification manager registers itself while it exists. Main thread only.

namespace kestrelmoor {

class INotificationQueue {
public:
    virtual bool hasNotifications() const = 0;

    // Null while there is no notification manager.
    static const INotificationQueue* peek();
    static void setShared(const INotificationQueue* queue);

protected:
    ~INotificationQueue() = default;
};

} // namespace kestrelmoor
