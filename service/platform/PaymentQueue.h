#pragma once

// The seam to the store's payment queue: the queue reports transactions to its observers, and a
// transaction stays on it, reported again to every new observer, until someone finishes it.

#include <string>
#include <vector>

namespace mvinternal {

struct PaymentTransaction {
    enum State {
        kStatePurchasing = 0,
        kStatePurchased = 1,
        kStateFailed = 2,
        kStateRestored = 3,
        kStateDeferred = 4
    };

    std::string transactionIdentifier;
    std::string productIdentifier;
    int state = kStatePurchasing;
    int quantity = 1;
    // The store's error code and text of a failed one.
    int errorCode = 0;
    std::string errorDescription;
};

class PaymentQueue;

class PaymentTransactionObserver {
public:
    virtual ~PaymentTransactionObserver() = default;
    virtual void paymentQueueUpdatedTransactions(PaymentQueue& queue,
                                                 const std::vector<PaymentTransaction>& transactions) = 0;
};

class PaymentQueue {
public:
    virtual ~PaymentQueue() = default;

    // The store's queue; null while this platform has no store.
    static PaymentQueue* defaultQueue();
    // Installed by the billing backend that owns the store; null removes it. The queue outlives its use.
    static void setDefaultQueue(PaymentQueue* queue);

    virtual void addTransactionObserver(PaymentTransactionObserver* observer) = 0;
    virtual void removeTransactionObserver(PaymentTransactionObserver* observer) = 0;
    // Takes the transaction off the queue for good: only after its purchase was credited.
    virtual void finishTransaction(const PaymentTransaction& transaction) = 0;
    // Whether the player may pay at all; a queue that cannot take payments says no.
    virtual bool canMakePayments() const { return false; }
    // Starts a payment for a product the store named; its transaction comes to the observers.
    virtual void addPayment(const std::string& productIdentifier, int quantity) {
        (void)productIdentifier;
        (void)quantity;
    }
    // Earlier purchases the store gives back come to the observers as restored transactions.
    virtual void restoreCompletedTransactions() {}
};

} // namespace mvinternal
