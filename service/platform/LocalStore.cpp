/*
 * Plays the payment queue and the products service for the program out of two JSON files: a
 * catalogue, which lists the products and decides how a payment for each ends, and a ledger of
 * transactions. A payment or restore goes through record, which writes the ledger to disk before
 * an observer hears of it. Observers are then handed batches built from the ledger at the moment
 * of delivery, and a transaction counts as open until finishTransaction has stored it as finished.
 * Calls that run later reach the store through mAlive, so they do nothing once it is destroyed.
 * installStore makes the one instance and sets it as both defaults.
 */
#include "service/platform/LocalStore.h"

#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"
#include "service/core/Framework.h"
#include "service/platform/DialogPresenter.h"
#include "service/platform/PlatformShell.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <utility>

namespace mvinternal {

namespace {

// The store's error code of a purchase the player cancelled.
constexpr int kStoreErrorCancelled = 2;
// ... and of one the store could not record.
constexpr int kStoreErrorUnknown = 0;

// A deferred transaction takes the default branch. A finished one would too, but reportLater asks
// isOpen before it maps a state.
PaymentTransaction::State paymentState(LocalStoreLedger::State state) {
    switch (state) {
    case LocalStoreLedger::State::kPurchased:
        return PaymentTransaction::kStatePurchased;
    case LocalStoreLedger::State::kFailed:
        return PaymentTransaction::kStateFailed;
    case LocalStoreLedger::State::kRestored:
        return PaymentTransaction::kStateRestored;
    default:
        return PaymentTransaction::kStateDeferred;
    }
}

// The state is part of the key, so an observer hears of a transaction once per state: id "t1" with
// state value 1 gives "t1:1", and a change of state makes a new key that is reported again.
std::string reportKey(const LocalStoreLedger::Transaction& transaction) {
    return transaction.id + ":" + std::to_string(static_cast<int>(transaction.state));
}

} // namespace

// The folder must end with a separator, since file names are appended to it as they are. The
// constructor does not fail on bad files; load leaves mUsable false instead.
LocalStore::LocalStore(std::string storeFolder, std::string kitCataloguePath)
    : mFolder(std::move(storeFolder)), mAlive(std::make_shared<LocalStore*>(this)) {
    // What ledger writes of killed runs left behind.
    gannet::GNFileUtils::removeLeftoverTemporaryFiles(mFolder, std::chrono::system_clock::now());
    load(kitCataloguePath);
}

// Later calls hold a weak pointer to this shared cell, not to the store. They find the cell gone
// or holding null, and stop in both cases.
LocalStore::~LocalStore() {
    *mAlive = nullptr;
}

// True means the file was read or does not exist, and *present tells which; a missing file leaves
// bytes untouched. False means something is there but could not be read, which callers treat as
// the end of loading.
bool LocalStore::readFile(const std::string& path, bool keepAside, std::string* bytes, bool* present) {
    std::string reason;
    unsigned long size = 0;
    // The size limit bounds what a huge file can take in memory. A missing file is told from a
    // failed read by errno alone, so no other call may come between the read and that test.
    unsigned char* data =
        gannet::GNFileUtils::readWholeFile(path, "rb", &size, true, &reason, LocalStoreLedger::kMaxBytes);
    *present = data != nullptr || errno != ENOENT;
    if (data) {
        bytes->assign(reinterpret_cast<const char*>(data), size);
        // The buffer comes from readWholeFile with ownership and is released with free, not
        // delete.
        std::free(data);
        return true;
    }
    if (!*present) {
        return true;
    }
    gannet::gnLogError("Store: cannot read %s: %s", gannet::gnQuotedExcerpt(path).c_str(), reason.c_str());
    if (keepAside) {
        std::string error;
        gannet::GNFileUtils::keepDamagedFile(path, &error);
    }
    return false;
}

// The store becomes usable on the last line only, so each early return leaves it without payments.
// The catalogue in the store's folder wins over the kit's, which is used only when the first does
// not exist: one that is there but unreadable or damaged ends the load.
void LocalStore::load(const std::string& kitCataloguePath) {
    mUsable = false;
    bool present = false;
    std::string bytes;
    const std::string ownCatalogue = mFolder + "catalogue.json";
    if (!readFile(ownCatalogue, true, &bytes, &present)) {
        return;
    }
    const bool own = present;
    // The kit's file is never moved aside, as it does not belong to the store's folder. Here a
    // missing file is an error too, hence the second test on present.
    if (!own && (!readFile(kitCataloguePath, false, &bytes, &present) || !present)) {
        gannet::gnLogError("Store: no catalogue at %s", gannet::gnQuotedExcerpt(kitCataloguePath).c_str());
        return;
    }
    std::string error;
    if (!mCatalogue.parse(bytes, &error)) {
        const std::string path = own ? ownCatalogue : kitCataloguePath;
        gannet::gnLogError("Store: the catalogue %s is damaged (%s); no payments this run",
                           gannet::gnQuotedExcerpt(path).c_str(), error.c_str());
        if (own) {
            gannet::GNFileUtils::keepDamagedFile(path, &error);
        }
        return;
    }
    const std::string ledgerPath = mFolder + "ledger.json";
    bytes.clear();
    if (!readFile(ledgerPath, true, &bytes, &present)) {
        return;
    }
    // No ledger yet is the normal first start and leaves the ledger empty. A damaged one must not
    // be taken for empty, or the next write would replace it.
    if (present && !mLedger.parse(bytes, &error)) {
        gannet::gnLogError("Store: the ledger %s is damaged (%s); kept aside, no payments this run",
                           gannet::gnQuotedExcerpt(ledgerPath).c_str(), error.c_str());
        gannet::GNFileUtils::keepDamagedFile(ledgerPath, &error);
        return;
    }
    mUsable = true;
}

// Writes the whole ledger each time. The caller has already changed mLedger and must undo that
// change when this returns false, so that memory and disk agree.
bool LocalStore::writeLedger() {
    const std::string problem = gannet::gnPrepareWritableFolder(mFolder);
    std::string error = problem;
    const std::string bytes = mLedger.serialize();
    if (problem.empty() && gannet::GNFileUtils::writeFileAtomically(mFolder + "ledger.json", bytes.data(),
                                                                    bytes.size(), &error)) {
        return true;
    }
    gannet::gnLogError("Store: cannot write the ledger: %s", error.c_str());
    return false;
}

// Null and repeated observers are ignored. A new one starts with no reported keys, so it hears of
// every open transaction of a catalogue product, including those left from an earlier run.
void LocalStore::addTransactionObserver(PaymentTransactionObserver* observer) {
    if (!observer || std::find(mObservers.begin(), mObservers.end(), observer) != mObservers.end()) {
        return;
    }
    mObservers.push_back(observer);
    mReported[observer].clear();
    reportLater(observer);
}

// Later calls look the observer up in mObservers before they use the pointer, so removal also
// stops the reports already on their way.
void LocalStore::removeTransactionObserver(PaymentTransactionObserver* observer) {
    mObservers.erase(std::remove(mObservers.begin(), mObservers.end(), observer), mObservers.end());
    mReported.erase(observer);
}

// The batch is a function, not a list, so it sees the ledger as it is at delivery. An empty batch
// makes no call to the observer.
void LocalStore::laterForObserver(PaymentTransactionObserver* observer,
                                  std::function<std::vector<PaymentTransaction>(LocalStore&)> batch) {
    std::weak_ptr<LocalStore*> alive = mAlive;
    mvutil::Framework::runOnMainThread([alive, observer, batch] {
        const std::shared_ptr<LocalStore*> store = alive.lock();
        if (!store || !*store) {
            return;
        }
        LocalStore& self = **store;
        if (std::find(self.mObservers.begin(), self.mObservers.end(), observer) == self.mObservers.end()) {
            return;
        }
        const std::vector<PaymentTransaction> transactions = batch(self);
        if (!transactions.empty()) {
            observer->paymentQueueUpdatedTransactions(self, transactions);
        }
    });
}

// Two reports requested in a row do not repeat anything: the first delivery takes all new
// transactions, the second finds their keys present and its batch stays empty.
void LocalStore::reportLater(PaymentTransactionObserver* observer) {
    laterForObserver(observer, [observer](LocalStore& self) {
        std::vector<PaymentTransaction> batch;
        std::set<std::string>& reported = self.mReported[observer];
        for (const LocalStoreLedger::Transaction& transaction : self.mLedger.getTransactions()) {
            // The insert must stay last in this condition. It marks the transaction as reported,
            // which must not happen to one skipped for the other reasons.
            if (!LocalStoreLedger::isOpen(transaction) || !self.mCatalogue.find(transaction.product) ||
                !reported.insert(reportKey(transaction)).second) {
                continue;
            }
            PaymentTransaction payment;
            payment.transactionIdentifier = transaction.id;
            payment.productIdentifier = transaction.product;
            payment.state = paymentState(transaction.state);
            payment.errorCode = transaction.code;
            // The code goes through unchanged and only picks the text: 2 reads as cancelled, any
            // other code of a failed transaction as refused.
            payment.errorDescription =
                transaction.state == LocalStoreLedger::State::kFailed
                    ? (transaction.code == kStoreErrorCancelled ? "Cancelled by the player"
                                                                : "The store refused it")
                    : "";
            batch.push_back(payment);
        }
        return batch;
    });
}

void LocalStore::reportToAll() {
    for (PaymentTransactionObserver* observer : mObservers) {
        reportLater(observer);
    }
}

void LocalStore::record(const std::string& product, LocalStoreLedger::State state, int code) {
    std::vector<std::string> consumables;
    for (const LocalStoreCatalogue::Product& entry : mCatalogue.getProducts()) {
        if (entry.consumable) {
            consumables.push_back(entry.id);
        }
    }
    // A full copy, because a failed add or write puts the whole list back.
    const std::vector<LocalStoreLedger::Transaction> before = mLedger.getTransactions();
    std::string id;
    if (!mLedger.add(product, state, code, consumables, &id) || !writeLedger()) {
        // Nothing the disk does not hold is reported: the purchase fails, unrecorded and uncharged.
        mLedger.getTransactions() = before;
        PaymentTransaction failed;
        failed.transactionIdentifier = "unrecorded";
        failed.productIdentifier = product;
        failed.state = PaymentTransaction::kStateFailed;
        failed.errorCode = kStoreErrorUnknown;
        failed.errorDescription = "The store could not record the purchase";
        for (PaymentTransactionObserver* observer : mObservers) {
            laterForObserver(observer,
                             [failed](LocalStore&) { return std::vector<PaymentTransaction>{failed}; });
        }
        return;
    }
    // The new transaction is not passed on; each observer's delivery finds it in the ledger as the
    // one with an unreported key.
    reportToAll();
}

void LocalStore::addPayment(const std::string& productIdentifier, int /*quantity*/) {
    // An unusable store and an unknown product end here alike, with no transaction recorded.
    const LocalStoreCatalogue::Product* product = mUsable ? mCatalogue.find(productIdentifier) : nullptr;
    if (!product) {
        return;
    }
    switch (product->outcome) {
    case LocalStoreCatalogue::Outcome::kApprove:
        record(product->id, LocalStoreLedger::State::kPurchased, 0);
        return;
    case LocalStoreCatalogue::Outcome::kCancel:
        record(product->id, LocalStoreLedger::State::kFailed, kStoreErrorCancelled);
        return;
    case LocalStoreCatalogue::Outcome::kFail:
        record(product->id, LocalStoreLedger::State::kFailed, product->failCode);
        return;
    case LocalStoreCatalogue::Outcome::kDefer:
        record(product->id, LocalStoreLedger::State::kDeferred, 0);
        return;
    case LocalStoreCatalogue::Outcome::kAsk:
        break;
    }
    AlertDescription alert;
    alert.title = "Confirm your purchase";
    alert.message = "Buy " + product->title + " for " +
                    formatCurrency(product->price, product->currency, kPriceLocale) +
                    "? This store is a local stand-in: nothing is charged.";
    alert.cancelButton = "Cancel";
    alert.otherButton = "Buy";
    std::weak_ptr<LocalStore*> alive = mAlive;
    // The answer to the dialog may come after this method has returned, so it captures a copy of
    // the id, not the product pointer.
    const std::string id = product->id;
    // Button 1 is "Buy" and records a purchase; any other value records a failure with the
    // cancelled code.
    DialogPresenterSeam::get().present(alert, [alive, id](int button) {
        const std::shared_ptr<LocalStore*> store = alive.lock();
        if (store && *store) {
            (*store)->record(
                id, button == 1 ? LocalStoreLedger::State::kPurchased : LocalStoreLedger::State::kFailed,
                button == 1 ? 0 : kStoreErrorCancelled);
        }
    });
}

void LocalStore::finishTransaction(const PaymentTransaction& transaction) {
    LocalStoreLedger::Transaction* entry = mLedger.find(transaction.transactionIdentifier);
    if (!entry || entry->state == LocalStoreLedger::State::kFinished) {
        return;
    }
    const LocalStoreLedger::State before = entry->state;
    entry->state = LocalStoreLedger::State::kFinished;
    if (!writeLedger()) {
        // Still open on disk, so still open here: the next start reports it again.
        entry->state = before;
    }
}

// Works in two passes because record adds to the list walked here. With products A and B finished
// and a restore of B still open, only A gets a new restored transaction; the sets also keep a
// product with several finished entries to one.
void LocalStore::restoreCompletedTransactions() {
    if (!mUsable) {
        return;
    }
    // Consumables are never given back: they were credited once already.
    std::set<std::string> restorable;
    std::set<std::string> open;
    for (const LocalStoreLedger::Transaction& transaction : mLedger.getTransactions()) {
        const LocalStoreCatalogue::Product* product = mCatalogue.find(transaction.product);
        if (!product || product->consumable) {
            continue;
        }
        if (transaction.state == LocalStoreLedger::State::kFinished) {
            restorable.insert(transaction.product);
        } else if (transaction.state == LocalStoreLedger::State::kRestored) {
            open.insert(transaction.product);
        }
    }
    for (const std::string& product : restorable) {
        if (!open.count(product)) {
            record(product, LocalStoreLedger::State::kRestored, 0);
        }
    }
}

// The response is put together now and delivered later, unless the request is cancelled first. The
// delegate is taken out of mProductRequests before it is called, so a request it starts from its
// own callback stays registered. An unusable store answers with a failure, not with a list of
// invalid identifiers.
void LocalStore::startProductsRequest(const std::set<std::string>& productIdentifiers,
                                      ProductsRequestDelegate* delegate) {
    if (!delegate) {
        return;
    }
    mProductRequests.insert(delegate);
    StoreProductsResponse response;
    for (const std::string& identifier : productIdentifiers) {
        const LocalStoreCatalogue::Product* product = mUsable ? mCatalogue.find(identifier) : nullptr;
        if (!product) {
            response.invalidProductIdentifiers.push_back(identifier);
            continue;
        }
        response.products.push_back(
            {product->id, product->title, product->price, product->currency, kPriceLocale});
    }
    const bool usable = mUsable;
    std::weak_ptr<LocalStore*> alive = mAlive;
    mvutil::Framework::runOnMainThread([alive, delegate, response, usable] {
        const std::shared_ptr<LocalStore*> store = alive.lock();
        if (!store || !*store || !(*store)->mProductRequests.count(delegate)) {
            return;
        }
        (*store)->mProductRequests.erase(delegate);
        if (!usable) {
            delegate->requestDidFail("The store's files are damaged");
            return;
        }
        delegate->productsRequestDidReceiveResponse(response);
        delegate->requestDidFinish();
    });
}

void LocalStore::cancelProductsRequests(ProductsRequestDelegate* delegate) {
    mProductRequests.erase(delegate);
}

// The static pointer keeps ownership, and the two defaults get plain pointers to the same object.
// A second call, or a queue or service set by someone else before, leaves everything as it is.
void installStore() {
    static std::unique_ptr<LocalStore> store;
    if (store || PaymentQueue::defaultQueue() || ProductsRequestService::defaultService()) {
        return;
    }
    gannet::GNFileUtils* files = gannet::GNFileUtils::sharedFileUtils();
    store = std::make_unique<LocalStore>(files->getWritablePath() + "store/",
                                         files->fullPathForFilename("store/catalogue.json"));
    PaymentQueue::setDefaultQueue(store.get());
    ProductsRequestService::setDefaultService(store.get());
}

} // namespace mvinternal
