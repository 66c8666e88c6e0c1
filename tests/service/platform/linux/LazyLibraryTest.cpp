#include "service/platform/linux/LazyLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace mvinternal {
namespace {

using AbsoluteValue = int (*)(int);

// A library that is missing, or lacks one function, is complete only in its own error line: the layer
// gets no library and calls nothing through it.
TEST(LazyLibraryTest, OpensOnlyAWholeLibraryByItsFixedName) {
    struct Case {
        const char* fileName;
        const char* symbols[2];
        bool opens;
        bool complete;
    } cases[] = {
        {"libc.so.6", {"abs", "labs"}, true, true},
        {"libc.so.6", {"abs", "km_no_such_function"}, true, false},
        {"libkm-no-such-library.so.0", {"abs", "labs"}, false, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.fileName) + " " + each.symbols[1]);
        LazyLibrary library(each.fileName, "TEST");
        EXPECT_EQ(library.open(), each.opens);
        AbsoluteValue first = nullptr;
        AbsoluteValue second = nullptr;
        library.resolve(first, each.symbols[0]);
        library.resolve(second, each.symbols[1]);
        EXPECT_EQ(library.finish(), each.complete);
        EXPECT_EQ(first != nullptr, each.opens);
        if (each.complete) {
            EXPECT_EQ(first(-7), 7);
        }
    }
}

} // namespace
} // namespace mvinternal
