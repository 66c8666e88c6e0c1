/*
 * Checks that insertionSort is stable, that it copes with a comparator that breaks the ordering
 * rules, and that it accepts an empty range.
 */
#include "src/util/InsertionSort.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <utility>
#include <vector>

namespace kestrelmoor {
namespace {

TEST(InsertionSortTest, OrdersAndKeepsEqualsInPlace) {
    // The letters mark where equal numbers stood at first: 'b' comes before 'e' among the ones and
    // 'a' before 'c' among the threes, and must still do so afterwards.
    std::vector<std::pair<int, char>> items{{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}};
    insertionSort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::vector<std::pair<int, char>> expected{{1, 'b'}, {1, 'e'}, {2, 'd'}, {3, 'a'}, {3, 'c'}};
    EXPECT_EQ(items, expected);
}

// A comparator true both ways must neither read outside the range nor lose elements.
TEST(InsertionSortTest, ComparatorTrueBothWaysStaysInsideTheRange) {
    std::vector<int> items(40);
    for (int i = 0; i < 40; ++i) {
        items[i] = i;
    }
    insertionSort(items.begin(), items.end(), [](int, int) { return true; });
    // Such a comparator defines no order, so the result itself is not compared. Sorting a copy and
    // finding 0 to 39 shows that no value was lost or doubled.
    std::vector<int> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(sorted[i], i);
    }
    std::vector<int> empty;
    insertionSort(empty.begin(), empty.end(), [](int a, int b) { return a < b; });
    EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace kestrelmoor
