/*
 * Turns the bytes of a catalogue into a product list, all or nothing. parse checks size, JSON
 * form, shape and then each entry, building the list aside and moving it into mProducts only when
 * the last entry has passed. An early return therefore leaves the store with no products instead
 * of some of them. readJson and isValidId depend on no catalogue, and the ledger checks its own
 * file with them.
 */
#include "service/platform/LocalStoreCatalogue.h"

#include "service/platform/StoreText.h"

#include <json/json.h>

#include <memory>

namespace mvinternal {

namespace {

// A price is "<digits>" or "<digits>.<digits>", at most 16 characters.
bool isDecimalPrice(const std::string& price) {
    // "0.99" and "12" pass; ".99", "1." and "1.2.3" fail on the dot rule, and "-1" or "1e3" on the
    // digit rule, so no negative price gets through.
    if (price.empty() || price.size() > 16) {
        return false;
    }
    size_t dots = 0;
    for (size_t i = 0; i < price.size(); ++i) {
        if (price[i] == '.') {
            if (++dots > 1 || i == 0 || i + 1 == price.size()) {
                return false;
            }
        } else if (price[i] < '0' || price[i] > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

bool LocalStoreCatalogue::readJson(const std::string& bytes, Json::Value& root, std::string* error) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Without this a repeated key would silently overwrite the earlier value.
    builder["rejectDupKeys"] = true;
    // A valid file nests three deep (root, list, entry), so 32 leaves ample room while bounding
    // the parser's recursion.
    builder["stackLimit"] = 32;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // Nesting beyond the limit throws rather than failing.
    try {
        return reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, error);
    } catch (const Json::Exception& failure) {
        if (error) {
            *error = failure.what();
        }
        return false;
    }
}

namespace {

bool fail(std::string* error, const std::string& reason) {
    if (error) {
        *error = reason;
    }
    return false;
}

} // namespace

bool LocalStoreCatalogue::isValidId(const std::string& id) {
    return !id.empty() && id.size() <= kMaxIdBytes && isPlainStoreText(id);
}

const LocalStoreCatalogue::Product* LocalStoreCatalogue::find(const std::string& id) const {
    for (const Product& product : mProducts) {
        // The pointer leads into mProducts, so it must not be kept across another parse.
        if (product.id == id) {
            return &product;
        }
    }
    return nullptr;
}

bool LocalStoreCatalogue::parse(const std::string& bytes, std::string* error) {
    mProducts.clear();
    if (bytes.size() > kMaxBytes) {
        return fail(error, "larger than 1 MiB");
    }
    Json::Value root;
    std::string reason;
    if (!readJson(bytes, root, &reason)) {
        return fail(error, "not JSON: " + plainStoreText(reason, 200));
    }
    // The object test has to come first, because looking up a key in a list or a number throws. A
    // missing key reads as null, which is not an array.
    if (!root.isObject() || !root["products"].isArray()) {
        return fail(error, "no \"products\" list");
    }
    const Json::Value& list = root["products"];
    if (list.size() > kMaxProducts) {
        return fail(error, "more than 64 products");
    }
    std::vector<Product> products;
    for (const Json::Value& entry : list) {
        if (!entry.isObject() || !entry["id"].isString() || !entry["title"].isString() ||
            !entry["price"].isString() || !entry["currency"].isString() ||
            (entry.isMember("consumable") && !entry["consumable"].isBool())) {
            return fail(error, "a product lacks its id, title, price or currency");
        }
        Product product;
        product.id = entry["id"].asString();
        product.title = entry["title"].asString();
        product.price = entry["price"].asString();
        product.currency = entry["currency"].asString();
        product.consumable = entry.get("consumable", true).asBool();
        if (!isValidId(product.id)) {
            return fail(error, "a product id is empty, longer than 64 bytes or not plain text");
        }
        // The limit counts characters, not bytes: the title passes only if plainStoreText, given
        // 64, hands it back unchanged.
        if (!isPlainStoreText(product.title) ||
            plainStoreText(product.title, kMaxTitleCharacters) != product.title) {
            return fail(error, "a title is not plain text of at most 64 characters");
        }
        if (!isDecimalPrice(product.price)) {
            return fail(error, "a price is not a decimal number of at least 0");
        }
        if (product.currency.size() != 3 ||
            product.currency.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) {
            return fail(error, "a currency is not a three-letter code");
        }
        // find stops at the first match, so a second product with the same id could never be
        // bought.
        for (const Product& earlier : products) {
            if (earlier.id == product.id) {
                return fail(error, "a product id appears twice");
            }
        }
        // Without an outcome the product stays at kAsk. One that is present but not a string
        // becomes an empty name, matches no branch and refuses the file.
        if (entry.isMember("outcome")) {
            const Json::Value& outcome = entry["outcome"];
            const std::string name = outcome.isString() ? outcome.asString() : std::string();
            if (name == "approve") {
                product.outcome = Outcome::kApprove;
            } else if (name == "cancel") {
                product.outcome = Outcome::kCancel;
            } else if (name == "defer") {
                // A "fail" without an integer code falls through to the refusal below; a code
                // beside another outcome is ignored.
                product.outcome = Outcome::kDefer;
            } else if (name == "fail" && entry["code"].isInt()) {
                product.outcome = Outcome::kFail;
                product.failCode = entry["code"].asInt();
            } else {
                return fail(error, "an outcome is not approve, cancel, defer or fail with a code");
            }
        }
        products.push_back(std::move(product));
    }
    mProducts = std::move(products);
    return true;
}

} // namespace mvinternal
