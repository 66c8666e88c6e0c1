// The local store's catalogue is a file anyone can edit: any bytes are refused or give products within
// its bounds.
#include "FuzzSupport.h"
#include "service/platform/StoreText.h"
#include "service/platform/LocalStoreCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <string>

using mvinternal::LocalStoreCatalogue;

// Parses the input once and checks both outcomes: a refusal must leave a message and no products.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LocalStoreCatalogue catalogue;
    std::string error;
    const bool read = catalogue.parse(std::string(reinterpret_cast<const char*>(data), size), &error);
    kmfuzz::require(read || !error.empty());
    kmfuzz::require(read || catalogue.getProducts().empty());
    kmfuzz::require(catalogue.getProducts().size() <= LocalStoreCatalogue::kMaxProducts);
    for (const LocalStoreCatalogue::Product& product : catalogue.getProducts()) {
        kmfuzz::require(LocalStoreCatalogue::isValidId(product.id));
        // Cleaning the title again must change nothing, so parse has to store it already plain and
        // within the limit.
        kmfuzz::require(mvinternal::plainStoreText(product.title, LocalStoreCatalogue::kMaxTitleCharacters) ==
                        product.title);
        kmfuzz::require(!product.price.empty() && product.price[0] != '-');
        // Compares addresses, not contents: if two products shared an id, find could return only
        // one of them and the other would fail here.
        kmfuzz::require(catalogue.find(product.id) == &product);
    }
    return 0;
}
