#pragma once

// The local store's record of its transactions, "ledger.json": {"transactions": [{"id", "product",
// "state", "code"}]}. Every change is written before any observer hears of it. The file is outside input:
// at most 1 MiB and 1,000 transactions, ids of at most 64 bytes, known states only, no id twice; anything
// else refuses the whole file. Any thread.

#include <cstddef>
#include <string>
#include <vector>

namespace mvinternal {

class LocalStoreLedger {
public:
    static constexpr size_t kMaxBytes = 1024 * 1024;
    static constexpr size_t kMaxTransactions = 1000;

    enum class State { kPurchased, kFailed, kDeferred, kRestored, kFinished };

    struct Transaction {
        std::string id;
        std::string product;
        State state = State::kPurchased;
        // The store's error code of a failed one.
        int code = 0;
    };

    // False, with the reason, for bytes that are not a valid ledger; the transactions are then empty.
    bool parse(const std::string& bytes, std::string* error);
    std::string serialize() const;

    std::vector<Transaction>& getTransactions() { return mTransactions; }
    const std::vector<Transaction>& getTransactions() const { return mTransactions; }
    Transaction* find(const std::string& id);
    // Appends a transaction with a new random 128-bit id; false when the ledger is full even after the
    // oldest finished consumable transactions made room.
    bool add(const std::string& product, State state, int code, const std::vector<std::string>& consumables,
             std::string* id);

    // Open: not finished yet (a deferred one is open but not yet paid).
    static bool isOpen(const Transaction& transaction) { return transaction.state != State::kFinished; }

private:
    std::vector<Transaction> mTransactions;
};

} // namespace mvinternal
