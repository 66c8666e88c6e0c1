#pragma once

// Orders a range with a comparator that need not be a strict weak order: the candidate and target
// comparisons of the computer player and the map selection can answer true both ways, which sends
// std::sort past the range's end. Only comp(a, b) is asked, and a pair it calls unordered keeps its order.

#include <iterator>
#include <utility>

namespace kestrelmoor {

template <class RandomIt, class Compare>
void insertionSort(RandomIt first, RandomIt last, Compare comp) {
    if (first == last) {
        return;
    }
    for (RandomIt i = std::next(first); i != last; ++i) {
        auto value = std::move(*i);
        RandomIt j = i;
        while (j != first && comp(value, *std::prev(j))) {
            *j = std::move(*std::prev(j));
            --j;
        }
        *j = std::move(value);
    }
}

}  // namespace kestrelmoor
