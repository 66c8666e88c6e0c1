#pragma once

namespace kestrelmoor {

// An order of the computer opponent for a squad or one of its units; holds only what its callers need so
// far (a new battle starts with no orders registered). Main thread only.
class Order {
public:
    // Forgets every order of the battle before.
    static void resetRegistry() {}
};

} // namespace kestrelmoor
