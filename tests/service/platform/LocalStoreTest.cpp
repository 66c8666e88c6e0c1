// The local store: its files as outside input, the ledger written before any answer, open transactions
// reported once to every observer until finished, outcomes scripted or asked, restores of what is not
// consumed, and its product answers.
#include "service/platform/LocalStore.h"

#include "service/core/Framework.h"
#include "service/platform/DialogPresenter.h"
#include "support/LogCapture.h"
#include "support/ServiceTestSupport.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using mvinternal::LocalStore;
using mvinternal::LocalStoreCatalogue;
using mvinternal::LocalStoreLedger;
using mvinternal::PaymentQueue;
using mvinternal::PaymentTransaction;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Works the store through its payment-queue interface, with the catalogue and ledger as plain JSON
// text in a temporary folder. These helpers build the catalogue text: the extra part is raw JSON
// put in before the closing brace, so a product can be given a scripted outcome or be made
// invalid. A payment is settled by that outcome or by a dialog, and its report waits in the main
// queue until nextFrame() hands it to the observers. Observers are registered as plain pointers to
// local objects, so each test removes them before it ends.
std::string storeProduct(const std::string& id, const std::string& extra = "") {
    return "{\"id\": \"" + id + "\", \"title\": \"Pack\", \"price\": \"3.99\", \"currency\": \"USD\"" +
           extra + "}";
}

// Joins the products without checking them, so the same helper serves good and bad catalogues.
std::string catalogueOf(const std::vector<std::string>& products) {
    std::string text = "{\"products\": [";
    for (size_t i = 0; i < products.size(); ++i) {
        text += (i ? ", " : "") + products[i];
    }
    return text + "]}";
}

// A file that is missing or cannot be opened reads as empty text, so an observer that hears a
// report with no ledger on disk records "".
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What the observer heard, and the ledger on disk at that moment.
class StoreObserver : public mvinternal::PaymentTransactionObserver {
public:
    explicit StoreObserver(std::string ledgerPath) : mLedgerPath(std::move(ledgerPath)) {}
    void paymentQueueUpdatedTransactions(PaymentQueue& /*queue*/,
                                         const std::vector<PaymentTransaction>& transactions) override {
        // Both lists grow together: the ledger text at an index belongs to the transaction at that
        // index. The file is read inside the callback because a later look would not show what was
        // on disk when the report came.
        for (const PaymentTransaction& transaction : transactions) {
            heard.push_back(transaction);
            ledgerWhenHeard.push_back(readText(mLedgerPath));
        }
    }
    std::vector<PaymentTransaction> heard;
    std::vector<std::string> ledgerWhenHeard;

private:
    std::string mLedgerPath;
};

// Answers a dialog inside present() itself, so the purchase is decided before addPayment returns.
// Button 1 buys and button 0 cancels.
class PressingPresenter : public mvinternal::DialogPresenter {
public:
    void present(const mvinternal::AlertDescription& alert, ButtonPressed pressed) override {
        shown.push_back(alert.message);
        pressed(button);
    }
    int button = 1;
    std::vector<std::string> shown;
};

class LocalStoreTest : public testing::Test {
protected:
    void SetUp() override {
        mvutil::Framework::startOnce();
        // Runs what earlier tests left in the queue of the process, so that it cannot land in this
        // one.
        mvutil::Framework::runMainThreadTasks();
        std::filesystem::create_directories(folder.path("store"));
        // The kit's catalogue lies outside the store's folder, which lets a test put a second
        // catalogue into that folder or remove the folder without touching the kit.
        kit = folder.path("kit.json");
        // Each product stands for one way a payment can end. "asked" has no outcome and therefore
        // goes to the dialog, and "ads" is the one product that is not consumable.
        std::ofstream(kit) << catalogueOf(
            {storeProduct("pack", ", \"outcome\": \"approve\""),
             storeProduct("cancelled", ", \"outcome\": \"cancel\""),
             storeProduct("refused", ", \"outcome\": \"fail\", \"code\": 4"),
             storeProduct("later", ", \"outcome\": \"defer\""), storeProduct("asked"),
             storeProduct("ads", ", \"consumable\": false, \"outcome\": \"approve\"")});
    }
    std::string storeFolder() const { return folder.path("store") + "/"; }
    std::string ledgerPath() const { return folder.path("store/ledger.json"); }
    static void nextFrame() { mvutil::Framework::runMainThreadTasks(); }
    // Writes each report as product, state and error code, so "refused 2 4" is a failure with the
    // code 4 from the catalogue. In the results below, state 1 is purchased, 2 failed, 3 restored
    // and 4 deferred.
    static std::vector<std::string> states(const StoreObserver& observer) {
        std::vector<std::string> out;
        for (const PaymentTransaction& transaction : observer.heard) {
            out.push_back(transaction.productIdentifier + " " + std::to_string(transaction.state) + " " +
                          std::to_string(transaction.errorCode));
        }
        return out;
    }

    kmtest::TemporaryFolder folder;
    std::string kit;
};

TEST_F(LocalStoreTest, CataloguesAndLedgersOutsideTheirBoundsAreRefusedWhole) {
    std::string manyProducts;
    // Runs from 0 to 64 inclusive: 65 products, one over the limit.
    for (int i = 0; i <= 64; ++i) {
        manyProducts += (i ? ", " : "") + storeProduct("p" + std::to_string(i));
    }
    // Identifiers and titles of 65 characters are one too long. The oversized case is a valid
    // catalogue followed by blanks, which JSON allows, so its size is the only reason to refuse
    // it. The 40 nested lists are closed properly, so there it is depth alone that counts.
    const struct {
        const char* name;
        std::string bytes;
    } catalogues[] = {
        {"not JSON", "{\"products\": ["},
        {"no list", "{}"},
        {"65 products", "{\"products\": [" + manyProducts + "]}"},
        {"long id", catalogueOf({storeProduct(std::string(65, 'a'))})},
        {"control in title",
         catalogueOf({"{\"id\": \"a\", \"title\": \"a\\u0007\", \"price\": \"1\", \"currency\": \"USD\"}"})},
        {"long title", catalogueOf({"{\"id\": \"a\", \"title\": \"" + std::string(65, 't') +
                                    "\", \"price\": \"1\", \"currency\": \"USD\"}"})},
        {"negative price",
         catalogueOf({"{\"id\": \"a\", \"title\": \"a\", \"price\": \"-1\", \"currency\": \"USD\"}"})},
        {"price 1.",
         catalogueOf({"{\"id\": \"a\", \"title\": \"a\", \"price\": \"1.\", \"currency\": \"USD\"}"})},
        {"duplicate id", catalogueOf({storeProduct("a"), storeProduct("a")})},
        {"unknown outcome", catalogueOf({storeProduct("a", ", \"outcome\": \"maybe\"")})},
        {"fail without code", catalogueOf({storeProduct("a", ", \"outcome\": \"fail\"")})},
        {"duplicate key", "{\"products\": [], \"products\": []}"},
        {"too large", catalogueOf({storeProduct("a")}) + std::string(LocalStoreCatalogue::kMaxBytes, ' ')},
        {"nested past the limit", "{\"products\": " + std::string(40, '[') + std::string(40, ']') + "}"},
    };
    for (const auto& c : catalogues) {
        LocalStoreCatalogue catalogue;
        std::string error;
        EXPECT_FALSE(catalogue.parse(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // Nothing of a refused catalogue is kept: with the duplicate identifier, the first "a" was
        // fine by itself and is dropped all the same.
        EXPECT_TRUE(catalogue.getProducts().empty()) << c.name;
    }
    LocalStoreCatalogue kitCatalogue;
    // The error text is optional, and a null pointer is accepted. This also shows that the
    // products used by the other tests pass the checks.
    EXPECT_TRUE(kitCatalogue.parse(readText(kit), nullptr));
    EXPECT_EQ(kitCatalogue.getProducts().size(), 6u);

    std::string manyTransactions;
    // 1001 transactions, again one over the limit.
    for (int i = 0; i <= 1000; ++i) {
        manyTransactions += std::string(i ? ", " : "") + "{\"id\": \"t" + std::to_string(i) +
                            "\", \"product\": \"pack\", \"state\": \"finished\"}";
    }
    // A duplicate identifier is refused even though the two entries differ in state, since it
    // would be unclear which of them holds.
    const struct {
        const char* name;
        std::string bytes;
    } ledgers[] = {
        {"unknown state",
         "{\"transactions\": [{\"id\": \"a\", \"product\": \"pack\", \"state\": \"paid\"}]}"},
        {"duplicate id",
         "{\"transactions\": [{\"id\": \"a\", \"product\": \"pack\", \"state\": \"finished\"}, "
         "{\"id\": \"a\", \"product\": \"pack\", \"state\": \"purchased\"}]}"},
        {"long id", "{\"transactions\": [{\"id\": \"" + std::string(65, 'a') +
                        "\", \"product\": \"pack\", \"state\": \"finished\"}]}"},
        {"1001 transactions", "{\"transactions\": [" + manyTransactions + "]}"},
        {"no list", "[]"},
        {"nested past the limit", "{\"transactions\": " + std::string(40, '[') + std::string(40, ']') + "}"},
    };
    for (const auto& c : ledgers) {
        LocalStoreLedger ledger;
        EXPECT_FALSE(ledger.parse(c.bytes, nullptr)) << c.name;
        EXPECT_TRUE(ledger.getTransactions().empty()) << c.name;
    }
}

TEST_F(LocalStoreTest, ADamagedLedgerIsKeptAsideAndNoPaymentRunsThatRun) {
    // The JSON itself is well formed; "open" is simply not a state the ledger knows, and one such
    // entry condemns the whole file.
    std::ofstream(ledgerPath())
        << "{\"transactions\": [{\"id\": \"a\", \"product\": \"pack\", \"state\": \"open\"}]}";
    kmtest::LogCapture capture;
    LocalStore store(storeFolder(), kit);
    EXPECT_THAT(capture.take(), HasSubstr("the ledger"));
    EXPECT_FALSE(store.canMakePayments());
    // The file is renamed, not deleted or overwritten, so the record of earlier purchases stays on
    // disk under its new name.
    EXPECT_FALSE(std::filesystem::exists(ledgerPath()));
    size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path("store"))) {
        kept += entry.path().filename().string().rfind("ledger.json.damaged-", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(kept, 1u);
    StoreObserver observer(ledgerPath());
    store.addTransactionObserver(&observer);
    // Ends without any report, not even a failure, and writes no ledger: a fresh file would look
    // like a valid record with the earlier purchases missing.
    store.addPayment("pack", 1);
    nextFrame();
    EXPECT_THAT(observer.heard, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(ledgerPath()));
    store.removeTransactionObserver(&observer);

    // A damaged catalogue of the data folder goes aside too; the kit's is never moved.
    std::ofstream(folder.path("store/catalogue.json")) << "{";
    // The first store has already moved the ledger away, so this refusal comes from the catalogue
    // alone. The store does not fall back to the kit's catalogue when its own is damaged.
    LocalStore second(storeFolder(), kit);
    EXPECT_FALSE(second.canMakePayments());
    EXPECT_FALSE(std::filesystem::exists(folder.path("store/catalogue.json")));
    EXPECT_TRUE(std::filesystem::exists(kit));
}

TEST_F(LocalStoreTest, OutcomesAreRecordedBeforeTheObserverHearsAndOpenOnesGoToEveryNewObserver) {
    PressingPresenter pressing;
    // Puts the presenter in place for this scope only. It is declared after the presenter, so it
    // is undone before the presenter goes.
    kmtest::ScopedSeam<mvinternal::DialogPresenter> seam(&pressing);
    LocalStore store(storeFolder(), kit);
    ASSERT_TRUE(store.canMakePayments());
    StoreObserver first(ledgerPath());
    store.addTransactionObserver(&first);
    // "unsold" is not in the catalogue and yields no report, so these six payments give five
    // entries; the second "asked" below makes it six.
    for (const char* product : {"pack", "cancelled", "refused", "later", "asked", "unsold"}) {
        store.addPayment(product, 1);
    }
    // The first "asked" was bought with button 1; this one is cancelled and ends as state 2 with
    // code 2, the same as the scripted "cancelled".
    pressing.button = 0;
    store.addPayment("asked", 1);
    // Everything is decided by now, but no observer is called from within addPayment. The pass
    // below brings the reports in the order of the payments.
    EXPECT_THAT(first.heard, IsEmpty());
    nextFrame();
    EXPECT_THAT(states(first), ElementsAre("pack 1 0", "cancelled 2 2", "refused 2 4", "later 4 0",
                                           "asked 1 0", "asked 2 2"));
    // Only "asked" opens a dialog, once for each of its two payments; scripted outcomes do not
    // involve the presenter.
    ASSERT_EQ(pressing.shown.size(), 2u);
    EXPECT_THAT(pressing.shown[0], HasSubstr("Buy Pack for $3.99?"));
    for (size_t i = 0; i < first.heard.size(); ++i) {
        // This holds for failed and deferred payments as well as bought ones: each was in the
        // ledger under its identifier when the observer was told.
        EXPECT_THAT(first.ledgerWhenHeard[i], HasSubstr(first.heard[i].transactionIdentifier)) << i;
        EXPECT_EQ(first.heard[i].transactionIdentifier.size(), 32u);
    }

    // Reported once per observer; a new one hears every open transaction.
    store.addPayment("pack", 1);
    nextFrame();
    // Six reports before and one new one make seven; the first "pack" is still open but is not
    // repeated to an observer that has heard it.
    EXPECT_EQ(first.heard.size(), 7u);
    // Walks over a copy, so the loop stays valid even if finishing leads to further reports being
    // added to the list. Both "pack" transactions are left open for the next observer.
    for (const PaymentTransaction& transaction : std::vector<PaymentTransaction>(first.heard)) {
        if (transaction.productIdentifier != "pack") {
            store.finishTransaction(transaction);
        }
    }
    StoreObserver second(ledgerPath());
    store.addTransactionObserver(&second);
    nextFrame();
    EXPECT_THAT(states(second), ElementsAre("pack 1 0", "pack 1 0"));

    // A store started again over the same folder still has them open.
    store.finishTransaction(second.heard[0]);
    LocalStore restarted(storeFolder(), kit);
    StoreObserver third(ledgerPath());
    restarted.addTransactionObserver(&third);
    nextFrame();
    ASSERT_EQ(third.heard.size(), 1u);
    EXPECT_EQ(third.heard[0].transactionIdentifier, second.heard[1].transactionIdentifier);
    // The observers are declared after their stores and so are destroyed first; removing them here
    // keeps a store from holding a pointer to an object that is gone.
    store.removeTransactionObserver(&first);
    store.removeTransactionObserver(&second);
    restarted.removeTransactionObserver(&third);
}

TEST_F(LocalStoreTest, OnlyWhatIsNotConsumedIsRestored) {
    LocalStore store(storeFolder(), kit);
    StoreObserver observer(ledgerPath());
    store.addTransactionObserver(&observer);
    store.addPayment("pack", 1);
    store.addPayment("ads", 1);
    nextFrame();
    for (const PaymentTransaction& transaction : std::vector<PaymentTransaction>(observer.heard)) {
        store.finishTransaction(transaction);
    }
    // Both purchases are finished by now. Clearing the list leaves only what the restore brings.
    observer.heard.clear();
    // Asking twice before the pass still gives one report for "ads", with state 3. "pack" is
    // consumable, and once finished there is nothing of it to restore.
    store.restoreCompletedTransactions();
    store.restoreCompletedTransactions();
    nextFrame();
    EXPECT_THAT(states(observer), ElementsAre("ads 3 0"));
    store.removeTransactionObserver(&observer);
}

TEST_F(LocalStoreTest, APurchaseTheLedgerCannotHoldFailsUnrecorded) {
    LocalStore store(storeFolder(), kit);
    StoreObserver observer(ledgerPath());
    store.addTransactionObserver(&observer);
    // The store's folder turns into a file: no ledger can be written there.
    std::filesystem::remove_all(folder.path("store"));
    std::ofstream(folder.path("store")) << "in the way";
    kmtest::LogCapture capture;
    store.addPayment("pack", 1);
    nextFrame();
    EXPECT_THAT(capture.take(), HasSubstr("Store: cannot write the ledger"));
    // The catalogue approves "pack", yet the report is a failure with code 0: goods are not
    // granted when the purchase cannot be recorded. The ledger in memory stays empty too, in step
    // with the disk.
    EXPECT_THAT(states(observer), ElementsAre("pack 2 0"));
    EXPECT_TRUE(store.getLedger().getTransactions().empty());
    store.removeTransactionObserver(&observer);
}

class RecordingProducts : public mvinternal::ProductsRequestDelegate {
public:
    // Products are noted before the unknown identifiers, and the end of the request gets an entry
    // of its own, so the log shows the order of the callbacks as well as their content.
    void productsRequestDidReceiveResponse(const mvinternal::StoreProductsResponse& response) override {
        for (const auto& product : response.products) {
            log.push_back(product.productIdentifier + " " + product.price + " " + product.currencyCode);
        }
        for (const auto& invalid : response.invalidProductIdentifiers) {
            log.push_back("invalid " + invalid);
        }
    }
    void requestDidFinish() override { log.push_back("finished"); }
    void requestDidFail(const std::string& /*error*/) override { log.push_back("failed"); }
    std::vector<std::string> log;
};

TEST_F(LocalStoreTest, ProductRequestsAreAnsweredOnALaterPassUnlessCancelled) {
    LocalStore store(storeFolder(), kit);
    RecordingProducts answered;
    RecordingProducts cancelled;
    store.startProductsRequest({"pack", "nothing"}, &answered);
    store.startProductsRequest({"pack"}, &cancelled);
    // Cancels by delegate, before the queue has run; the cancelled delegate hears nothing at all,
    // not even a failure, while the other request goes on.
    store.cancelProductsRequests(&cancelled);
    EXPECT_THAT(answered.log, IsEmpty());
    nextFrame();
    // An unknown identifier does not fail the request: it is listed as invalid beside the product
    // that was found, and the request still finishes.
    EXPECT_THAT(answered.log, ElementsAre("pack 3.99 USD", "invalid nothing", "finished"));
    EXPECT_THAT(cancelled.log, IsEmpty());

    // A broken catalogue in the store's folder counts before the intact one of the kit, so even
    // "pack" cannot be answered. The delegate then gets the failure alone, with no response and no
    // finish.
    std::ofstream(folder.path("store/catalogue.json")) << "[";
    kmtest::LogCapture capture;
    LocalStore damaged(storeFolder(), kit);
    RecordingProducts failed;
    damaged.startProductsRequest({"pack"}, &failed);
    nextFrame();
    EXPECT_THAT(failed.log, ElementsAre("failed"));
}

} // namespace
