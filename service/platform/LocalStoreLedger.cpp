/*
 * Keeps the list of transactions in memory and converts it from and to JSON; the caller does the
 * reading and writing of files. parse replaces the list only when the whole input is valid,
 * serialize writes the form that parse accepts, and add appends under a fresh id. The list stays
 * in order of age because add puts new entries at the end, and making room relies on that.
 */
#include "service/platform/LocalStoreLedger.h"

#include "service/platform/LocalStoreCatalogue.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace mvinternal {

namespace {

// The order must match the State enum, since the index is cast both ways: index 2 is "deferred"
// and State::kDeferred. Reordering one alone would change the meaning of ledgers already saved.
const char* const kStateNames[] = {"purchased", "failed", "deferred", "restored", "finished"};

bool stateFromName(const std::string& name, LocalStoreLedger::State* state) {
    for (size_t i = 0; i < sizeof(kStateNames) / sizeof(kStateNames[0]); ++i) {
        if (name == kStateNames[i]) {
            *state = static_cast<LocalStoreLedger::State>(i);
            return true;
        }
    }
    return false;
}

std::string newTransactionId() {
    std::random_device device;
    std::string id;
    // Four words of 32 bits give 32 hex digits, within the 64 bytes isValidId allows. The padding
    // keeps each word at eight digits, so 0x1f becomes "0000001f"; the ninth byte of the buffer is
    // the terminator.
    for (int word = 0; word < 4; ++word) {
        char text[9];
        std::snprintf(text, sizeof(text), "%08x", static_cast<unsigned>(device()));
        id += text;
    }
    return id;
}

bool fail(std::string* error, const std::string& reason) {
    if (error) {
        *error = reason;
    }
    return false;
}

} // namespace

bool LocalStoreLedger::parse(const std::string& bytes, std::string* error) {
    // Cleared before the first check, so that every refusal leaves the ledger empty.
    mTransactions.clear();
    if (bytes.size() > kMaxBytes) {
        return fail(error, "larger than 1 MiB");
    }
    Json::Value root;
    std::string reason;
    if (!LocalStoreCatalogue::readJson(bytes, root, &reason)) {
        return fail(error, "not JSON");
    }
    if (!root.isObject() || !root["transactions"].isArray()) {
        return fail(error, "no \"transactions\" list");
    }
    const Json::Value& list = root["transactions"];
    if (list.size() > kMaxTransactions) {
        return fail(error, "more than 1,000 transactions");
    }
    std::vector<Transaction> transactions;
    for (const Json::Value& entry : list) {
        Transaction transaction;
        if (!entry.isObject() || !entry["id"].isString() || !entry["product"].isString() ||
            !entry["state"].isString() || (entry.isMember("code") && !entry["code"].isInt())) {
            return fail(error, "a transaction lacks its id, product or state");
        }
        transaction.id = entry["id"].asString();
        transaction.product = entry["product"].asString();
        transaction.code = entry.get("code", 0).asInt();
        if (!LocalStoreCatalogue::isValidId(transaction.id) ||
            !LocalStoreCatalogue::isValidId(transaction.product)) {
            return fail(error, "an id is empty, longer than 64 bytes or not plain text");
        }
        if (!stateFromName(entry["state"].asString(), &transaction.state)) {
            return fail(error, "a transaction has an unknown state");
        }
        transactions.push_back(std::move(transaction));
    }
    // Sorting a copy of the ids brings equal ones side by side, while the transactions themselves
    // keep their file order.
    std::vector<std::string> ids;
    for (const Transaction& transaction : transactions) {
        ids.push_back(transaction.id);
    }
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) {
        return fail(error, "a transaction id appears twice");
    }
    mTransactions = std::move(transactions);
    return true;
}

std::string LocalStoreLedger::serialize() const {
    Json::Value list(Json::arrayValue);
    for (const Transaction& transaction : mTransactions) {
        Json::Value entry(Json::objectValue);
        entry["id"] = transaction.id;
        entry["product"] = transaction.product;
        entry["state"] = kStateNames[static_cast<size_t>(transaction.state)];
        // Only a failed transaction keeps its code on disk; one saved in another state reads back
        // with code 0.
        if (transaction.state == State::kFailed) {
            entry["code"] = transaction.code;
        }
        list.append(entry);
    }
    Json::Value root(Json::objectValue);
    root["transactions"] = list;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
    return Json::writeString(builder, root) + "\n";
}

// The pointer leads into the vector, so a later add or parse can leave it dangling.
LocalStoreLedger::Transaction* LocalStoreLedger::find(const std::string& id) {
    for (Transaction& transaction : mTransactions) {
        if (transaction.id == id) {
            return &transaction;
        }
    }
    return nullptr;
}

bool LocalStoreLedger::add(const std::string& product, State state, int code,
                           const std::vector<std::string>& consumables, std::string* id) {
    // The search runs from the front, so the oldest spent entry goes. With 1,000 held, one erase
    // leaves 999 and the new transaction makes 1,000 again.
    if (mTransactions.size() >= kMaxTransactions) {
        // A finished consumable purchase is of no further use; a finished other one may still be restored.
        auto spent =
            std::find_if(mTransactions.begin(), mTransactions.end(), [&](const Transaction& transaction) {
                return transaction.state == State::kFinished &&
                       std::find(consumables.begin(), consumables.end(), transaction.product) !=
                           consumables.end();
            });
        // Nothing can be dropped without losing an open or restorable purchase, so the list and
        // the caller's id stay untouched.
        if (spent == mTransactions.end()) {
            return false;
        }
        mTransactions.erase(spent);
    }
    Transaction transaction;
    // A clash draws a new id; two equal ids would make parse refuse the whole file at the next
    // load.
    do {
        transaction.id = newTransactionId();
    } while (find(transaction.id));
    transaction.product = product;
    transaction.state = state;
    transaction.code = code;
    mTransactions.push_back(transaction);
    *id = transaction.id;
    return true;
}

} // namespace mvinternal
