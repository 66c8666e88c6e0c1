#pragma once

namespace mvutil {

// Holds only what its callers need so far: the offer-wall and virtual-currency service's answers, none of which reaches
// the game yet. Called on the main thread.
class VirtualCurrencyDelegate {
public:
    virtual ~VirtualCurrencyDelegate() = default;
};

} // namespace mvutil
