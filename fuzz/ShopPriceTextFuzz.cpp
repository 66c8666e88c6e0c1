// Any bytes as the store's price text of a shop offer: the text the item's button shows is plain,
// well-formed and at most 64 characters, and the label made of it (shrunk like the like item's) is drawn
// without harm. One headless GL context for the whole run.
#include "FuzzSupport.h"
#include "GLFuzzSupport.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/platform/StoreText.h"
#include "src/menus/ShopItem.h"
#include "src/util/ServiceIdentifiers.h"
#include "src/util/FontTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

size_t codePoints(const std::string& text) {
    size_t count = 0;
    for (unsigned char byte : text) {
        count += (byte & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrelmoor;
    static kmfuzz::HeadlessGL gl;
    if (size == 0) {
        return 0;
    }
    // The first byte picks the offer, the rest is the store's text.
    const ShopItemData& row = SHOP_ITEMS[data[0] % SHOP_ITEM_COUNT];
    const std::string price(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string shown = ShopItem::buttonText(row, price);
    kmfuzz::require(mvinternal::isPlainStoreText(shown));
    kmfuzz::require(codePoints(shown) <= ShopItem::kPriceTextLimit);
    if (gannet::GNLabelTTF* label =
            gannet::GNLabelTTF::create(shown.c_str(), getFontName(3), static_cast<float>(getFontSize(5)))) {
        ShopItem::shrinkToWidth(label, 72.0f);
        kmfuzz::require(label->getFontSize() >= 1.0f);
    }
    kmfuzz::HeadlessGL::drainPool();
    return 0;
}
