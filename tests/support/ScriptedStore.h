/*
 * Registers one object as both the default payment queue and the default products service, so code
 * under test that asks for either reaches the test's script. Payments and restores are only
 * recorded; a transaction moves when the test calls report, and leaves the open list when an
 * observer finishes it. Product requests go through a single pending delegate, which the queued
 * answer checks before it calls back, so the main-thread queue has to run before a scripted answer
 * arrives.
 */
#pragma once

// A store for tests: a payment queue that reports what the test hands it (every open transaction again to
// each new observer, as the store does) and a product catalogue that answers as scripted: with products and
// invalid ids, with a failure, or never. Installed while it lives. Main thread only.

#include "service/core/Framework.h"
#include "service/platform/PaymentQueue.h"
#include "service/platform/ProductsRequestService.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace kmtest {

class ScriptedStore : public mvinternal::PaymentQueue, public mvinternal::ProductsRequestService {
public:
    // kSilence leaves the request pending until answerNow or a cancel; the other two answer from
    // the main-thread queue.
    enum class Answer { kProducts, kFailure, kSilence };

    ScriptedStore() {
        mvinternal::PaymentQueue::setDefaultQueue(this);
        mvinternal::ProductsRequestService::setDefaultService(this);
    }
    // Sets both defaults to null instead of putting earlier ones back, so keep one store alive at
    // a time.
    ~ScriptedStore() override {
        mvinternal::PaymentQueue::setDefaultQueue(nullptr);
        mvinternal::ProductsRequestService::setDefaultService(nullptr);
    }

    // The transaction goes to every observer now and stays open until finished.
    void report(const mvinternal::PaymentTransaction& transaction) {
        // A failed transaction is announced once and not kept, so observers added later don't hear
        // of it. The others are stored before the announcement, so an observer can finish one from
        // inside its callback.
        if (transaction.state != mvinternal::PaymentTransaction::kStateFailed) {
            open.push_back(transaction);
        }
        // Loops over a copy, because an observer may add or remove observers while it is being
        // called.
        for (mvinternal::PaymentTransactionObserver* observer :
             std::vector<mvinternal::PaymentTransactionObserver*>(observers)) {
            observer->paymentQueueUpdatedTransactions(*this, {transaction});
        }
    }
    static mvinternal::PaymentTransaction
    transaction(const std::string& id, const std::string& product,
                int state = mvinternal::PaymentTransaction::kStatePurchased, int errorCode = 0) {
        mvinternal::PaymentTransaction made;
        made.transactionIdentifier = id;
        made.productIdentifier = product;
        made.state = state;
        made.errorCode = errorCode;
        made.errorDescription = "scripted";
        return made;
    }
    static mvinternal::StoreProduct product(const std::string& id, const std::string& title,
                                            const std::string& price) {
        return {id, title, price, "USD", "en_US"};
    }

    void addTransactionObserver(mvinternal::PaymentTransactionObserver* observer) override {
        observers.push_back(observer);
        if (!open.empty()) {
            observer->paymentQueueUpdatedTransactions(*this, open);
        }
    }
    void removeTransactionObserver(mvinternal::PaymentTransactionObserver* observer) override {
        observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
    }
    // The identifier is noted even when nothing open matches, as for a failed transaction.
    void finishTransaction(const mvinternal::PaymentTransaction& transaction) override {
        finished.push_back(transaction.transactionIdentifier);
        open.erase(std::remove_if(open.begin(), open.end(),
                                  [&](const mvinternal::PaymentTransaction& kept) {
                                      return kept.transactionIdentifier == transaction.transactionIdentifier;
                                  }),
                   open.end());
    }
    bool canMakePayments() const override { return paymentsAllowed; }
    // Creates no transaction; the test follows up with report to play the store's part.
    void addPayment(const std::string& productIdentifier, int /*quantity*/) override {
        payments.push_back(productIdentifier);
    }
    void restoreCompletedTransactions() override { ++restores; }

    void startProductsRequest(const std::set<std::string>& productIdentifiers,
                              mvinternal::ProductsRequestDelegate* delegate) override {
        requested = productIdentifiers;
        pending = delegate;
        // Silence is decided when the request starts, but failure or products when the queued task
        // runs, so the test may still switch between those two in the meantime.
        if (answer == Answer::kSilence) {
            return;
        }
        // On a later pass, as the store answers.
        mvutil::Framework::runOnMainThread([this, delegate] {
            // A cancel, answerNow or another delegate's newer request has changed pending, so this
            // answer is dropped.
            if (pending != delegate) {
                return;
            }
            // Cleared before the callbacks, so a request started from inside one is not wiped out.
            pending = nullptr;
            if (answer == Answer::kFailure) {
                delegate->requestDidFail("offline");
                return;
            }
            delegate->productsRequestDidReceiveResponse(answerFor(requested));
            delegate->requestDidFinish();
        });
    }
    void cancelProductsRequests(mvinternal::ProductsRequestDelegate* delegate) override {
        if (pending == delegate) {
            pending = nullptr;
        }
    }
    // Answers a silent request now.
    void answerNow() {
        // Delivers products whatever answer says, and does nothing when no request is pending.
        if (mvinternal::ProductsRequestDelegate* delegate = pending) {
            pending = nullptr;
            delegate->productsRequestDidReceiveResponse(answerFor(requested));
            delegate->requestDidFinish();
        }
    }

    // The scripted products that were asked for, as a store answers.
    mvinternal::StoreProductsResponse answerFor(const std::set<std::string>& identifiers) const {
        mvinternal::StoreProductsResponse asked;
        // Invalid ids are copied unfiltered, while products are matched to the request: with a and
        // b scripted, asking for b and c returns only b, and c is not added as invalid.
        asked.invalidProductIdentifiers = response.invalidProductIdentifiers;
        for (const mvinternal::StoreProduct& product : response.products) {
            if (identifiers.count(product.productIdentifier)) {
                asked.products.push_back(product);
            }
        }
        return asked;
    }

    Answer answer = Answer::kProducts;
    mvinternal::StoreProductsResponse response;
    std::set<std::string> requested;
    mvinternal::ProductsRequestDelegate* pending = nullptr;
    bool paymentsAllowed = true;
    std::vector<mvinternal::PaymentTransactionObserver*> observers;
    std::vector<mvinternal::PaymentTransaction> open;
    std::vector<std::string> finished;
    std::vector<std::string> payments;
    int restores = 0;
};

} // namespace kmtest
