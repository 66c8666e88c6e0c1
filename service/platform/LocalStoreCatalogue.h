#pragma once

// The local store's products, read from "catalogue.json": {"products": [{"id", "title", "price",
// "currency", "consumable", optional "outcome" ("approve", "cancel", "defer", "fail" with "code")}]}. The
// file is outside input: at most 1 MiB and 64 products, ids of at most 64 bytes, plain titles of at most 64
// characters, prices decimal and not negative; anything else refuses the whole file. Any thread.

#include <cstddef>
#include <string>
#include <vector>

namespace Json {
class Value;
} // namespace Json

namespace mvinternal {

class LocalStoreCatalogue {
public:
    static constexpr size_t kMaxBytes = 1024 * 1024;
    static constexpr size_t kMaxProducts = 64;
    static constexpr size_t kMaxIdBytes = 64;
    static constexpr size_t kMaxTitleCharacters = 64;

    // What a purchase of the product does without asking; kAsk shows the player an alert.
    enum class Outcome { kAsk, kApprove, kCancel, kFail, kDefer };

    struct Product {
        std::string id;
        std::string title;
        std::string price;
        std::string currency;
        bool consumable = true;
        Outcome outcome = Outcome::kAsk;
        // The store's error code of kFail.
        int failCode = 0;
    };

    // False, with the reason, for bytes that are not a valid catalogue; the products are then empty.
    bool parse(const std::string& bytes, std::string* error);
    const std::vector<Product>& getProducts() const { return mProducts; }
    // Null for an id it does not sell.
    const Product* find(const std::string& id) const;

    // A text id of 1 to 64 bytes, plain.
    static bool isValidId(const std::string& id);
    // Strict JSON: no comments, no duplicate keys, nesting bounded.
    static bool readJson(const std::string& bytes, Json::Value& root, std::string* error);

private:
    std::vector<Product> mProducts;
};

} // namespace mvinternal
