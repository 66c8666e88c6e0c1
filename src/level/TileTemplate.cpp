/*
 * Keeps the tile type table in a function-local static, built on first use, and hands out
 * bounds-checked pointers into it.
 */
#include "src/level/TileTemplate.h"

namespace kestrelmoor {

std::vector<TileTemplate>& TileTemplate::table() {
    static std::vector<TileTemplate> tileTypes;
    return tileTypes;
}

int TileTemplate::getCount() {
    return static_cast<int>(table().size());
}

const TileTemplate* TileTemplate::getById(int index) {
    if (index < 0 || index >= getCount()) {
        return nullptr;
    }
    return &table()[static_cast<size_t>(index)];
}

void TileTemplate::purgeAll() {
    // Swapping with an empty vector also gives up the storage, which clear() need not do. Pointers
    // from getById dangle afterwards.
    std::vector<TileTemplate>().swap(table());
}

} // namespace kestrelmoor
