// The local store's ledger is a file anyone can edit: any bytes are refused (and kept aside) or give
// transactions within its bounds, and every open transaction of a sold product reaches each observer once.
#include "FuzzSupport.h"
#include "service/core/Framework.h"
#include "service/platform/LocalStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Writes the input as the ledger of a store whose catalogue is fixed, lets two of these observers
// count what they hear by transaction id, and compares the counts with the ledger the store holds.
// The store folder is made once and shared by all runs, so each run first deletes everything in it
// except the catalogue. Notifications arrive through the main-thread tasks, which therefore have
// to run before the counts are read.
class CountingObserver : public mvinternal::PaymentTransactionObserver {
public:
    void paymentQueueUpdatedTransactions(
        mvinternal::PaymentQueue& /*queue*/,
        const std::vector<mvinternal::PaymentTransaction>& transactions) override {
        for (const mvinternal::PaymentTransaction& transaction : transactions) {
            ++heard[transaction.transactionIdentifier];
        }
    }
    std::map<std::string, int> heard;
};

const std::string& storeFolder() {
    static const std::string folder = [] {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/km-store-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        kmfuzz::require(made != nullptr);
        const std::string path = std::string(made) + "/";
        // The temporary stream closes at the end of this statement, so the catalogue is complete
        // before a store opens the folder.
        std::ofstream(path + "catalogue.json")
            << "{\"products\": [{\"id\": \"a\", \"title\": \"A\", \"price\": \"1\", \"currency\": \"USD\"}, "
               "{\"id\": \"b\", \"title\": \"B\", \"price\": \"2.50\", \"currency\": \"EUR\", "
               "\"consumable\": false}]}";
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = storeFolder();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() != "catalogue.json") {
            std::filesystem::remove(entry.path());
        }
    }
    {
        // The enclosing block closes the stream, so the bytes are flushed before the store reads
        // them.
        std::ofstream ledger(folder + "ledger.json", std::ios::binary);
        ledger.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    mvinternal::LocalStore store(folder, "");
    const auto& transactions = store.getLedger().getTransactions();
    kmfuzz::require(transactions.size() <= mvinternal::LocalStoreLedger::kMaxTransactions);
    // A store that reports payments as unavailable must not expose transactions.
    kmfuzz::require(store.canMakePayments() || transactions.empty());
    CountingObserver first;
    CountingObserver second;
    store.addTransactionObserver(&first);
    store.addTransactionObserver(&second);
    store.restoreCompletedTransactions();
    mvutil::Framework::runMainThreadTasks();
    // The second pass runs whatever the first one queued, and would show a repeated delivery.
    mvutil::Framework::runMainThreadTasks();
    // Adding an observer that is already registered must not make it hear anything again; its
    // counts still have to be 1 below.
    store.addTransactionObserver(&first);
    mvutil::Framework::runMainThreadTasks();
    for (const CountingObserver* observer : {&first, &second}) {
        for (const auto& heard : observer->heard) {
            kmfuzz::require(heard.second == 1);
        }
        for (const auto& transaction : store.getLedger().getTransactions()) {
            const bool sold = transaction.product == "a" || transaction.product == "b";
            const bool open = mvinternal::LocalStoreLedger::isOpen(transaction);
            // An open transaction of "a" expects 1; an open one of "c" or a closed one of "a"
            // expects 0. Together with the loop above this means exactly once or not at all.
            kmfuzz::require(observer->heard.count(transaction.id) == (sold && open ? 1u : 0u));
        }
    }
    // The observers are destroyed before the store, so they are taken out while they still exist.
    store.removeTransactionObserver(&first);
    store.removeTransactionObserver(&second);
    return 0;
}
