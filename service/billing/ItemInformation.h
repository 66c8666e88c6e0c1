#pragma once

#include <string>
#include <utility>

namespace mvinternal {

// One configured store item as its connector keeps it; title and price stay empty until the store answers.
class ItemInformation {
public:
    ItemInformation() = default;
    ItemInformation(std::string itemId, bool consumable)
        : mItemId(std::move(itemId)), mConsumable(consumable) {}

    const std::string& getItemId() const { return mItemId; }
    const std::string& getTitle() const { return mTitle; }
    // As the store formats it, currency included.
    const std::string& getPrice() const { return mPrice; }
    bool isConsumable() const { return mConsumable; }
    void setTitleAndPrice(const std::string& title, const std::string& price) {
        mTitle = title;
        mPrice = price;
    }

private:
    std::string mItemId;
    std::string mTitle;
    std::string mPrice;
    bool mConsumable = false;
};

} // namespace mvinternal
