#pragma once

// Handlers a backend gives to a client that may call them after the backend is gone: each wrapped handler
// does nothing once its guard has been destroyed. Main thread only.

#include <memory>
#include <utility>

namespace mvinternal {

class HandlerGuard {
public:
    template <class Handler> auto wrap(Handler handler) const {
        std::weak_ptr<char> alive = mAlive;
        return [alive, handler](auto&&... arguments) {
            if (alive.lock()) {
                handler(std::forward<decltype(arguments)>(arguments)...);
            }
        };
    }

private:
    std::shared_ptr<char> mAlive = std::make_shared<char>(0);
};

} // namespace mvinternal
