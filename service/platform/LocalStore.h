#pragma once

// This build's store: a local stand-in in the data folder that charges nothing. It sells the products of
// "store/catalogue.json" (the data folder's, else the kit's), keeps every transaction in
// "store/ledger.json", written before any observer hears of it, and reports each open transaction to
// every new observer until it is finished. A product without a scripted outcome asks the player through an
// alert (headless: cancelled). A damaged file is kept aside and the store takes no payments that run. Main
// thread only; answers come on a later main-loop pass.

#include "service/platform/PaymentQueue.h"
#include "service/platform/ProductsRequestService.h"
#include "service/platform/LocalStoreCatalogue.h"
#include "service/platform/LocalStoreLedger.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mvinternal {

class LocalStore : public PaymentQueue, public ProductsRequestService {
public:
    // The price locale of every product.
    static constexpr const char* kPriceLocale = "en_US";

    // storeFolder ends in "/"; the kit's catalogue serves when the folder has none.
    LocalStore(std::string storeFolder, std::string kitCataloguePath);
    ~LocalStore() override;

    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    void addTransactionObserver(PaymentTransactionObserver* observer) override;
    void removeTransactionObserver(PaymentTransactionObserver* observer) override;
    void finishTransaction(const PaymentTransaction& transaction) override;
    bool canMakePayments() const override { return mUsable; }
    void addPayment(const std::string& productIdentifier, int quantity) override;
    void restoreCompletedTransactions() override;

    void startProductsRequest(const std::set<std::string>& productIdentifiers,
                              ProductsRequestDelegate* delegate) override;
    void cancelProductsRequests(ProductsRequestDelegate* delegate) override;

    const LocalStoreLedger& getLedger() const { return mLedger; }

private:
    void load(const std::string& kitCataloguePath);
    // Reads one file; a damaged one is kept aside when it lies in the data folder. False when damaged.
    bool readFile(const std::string& path, bool keepAside, std::string* bytes, bool* present);
    bool writeLedger();
    void record(const std::string& product, LocalStoreLedger::State state, int code);
    // Every open transaction of a catalogue product that the observer has not heard of in its state, on a
    // later main-loop pass.
    void reportLater(PaymentTransactionObserver* observer);
    void reportToAll();
    // The batch is made and handed to the observer on a later main-loop pass, while both are still there.
    void laterForObserver(PaymentTransactionObserver* observer,
                          std::function<std::vector<PaymentTransaction>(LocalStore&)> batch);

    std::string mFolder;
    LocalStoreCatalogue mCatalogue;
    LocalStoreLedger mLedger;
    bool mUsable = false;
    std::vector<PaymentTransactionObserver*> mObservers;
    // What each observer was told: transaction id and state.
    std::map<PaymentTransactionObserver*, std::set<std::string>> mReported;
    std::set<ProductsRequestDelegate*> mProductRequests;
    // Tasks queued for the main loop check it: the store may be gone by then.
    std::shared_ptr<LocalStore*> mAlive;
};

} // namespace mvinternal
