/*
 * Runs the Base64 decoder on short hand-made texts, on a malformed one and on one big enough to
 * strain the size of the output buffer. Each test goes through one helper that calls base64Decode,
 * copies the result into a string and frees the C buffer. The tests therefore compare a length,
 * the bytes and whether a buffer came back at all.
 */
#include "gannet/support/GNBase64.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace gannet;

namespace {

// hasBuffer tells an empty result from a failure, since both return 0: "" comes back with a
// buffer, "T===" without one.
int decode(const std::string& text, std::string* decoded, bool* hasBuffer) {
    unsigned char* out = nullptr;
    const int length = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                    static_cast<unsigned>(text.size()), &out);
    *hasBuffer = out != nullptr;
    // The count of 0 keeps a failed decode from reading through the null pointer.
    decoded->assign(reinterpret_cast<const char*>(out), out ? static_cast<size_t>(length) : 0);
    std::free(out);
    return length;
}

} // namespace

// "TWE=" carries 18 bits in three symbols, so two whole bytes come out and the last two bits are
// dropped.
TEST(GNBase64Test, DecodesPaddingSkippedBytesAndLeftovers) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"four symbols", "TWFu", "Man"},
        {"one padding", "TWE=", "Ma"},
        {"two padding", "TQ==", "M"},
        {"line breaks skipped", "TW\nFu\r\nTWFu", "ManMan"},
        {"bytes outside the alphabet skipped", "T*W-F u", "Man"},
        {"stops at the first padding", "TQ==TWFu", "M"},
        {"leftover symbols without padding dropped", "TWFuTW", "Man"},
        {"plus and slash", "+/+/", std::string("\xfb\xff\xbf", 3)},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        std::string decoded;
        bool hasBuffer = false;
        const int length = decode(c.input, &decoded, &hasBuffer);
        EXPECT_EQ(length, static_cast<int>(c.expected.size())) << c.name;
        EXPECT_EQ(decoded, c.expected) << c.name;
        EXPECT_TRUE(hasBuffer) << c.name;
    }
}

TEST(GNBase64Test, LoneSymbolBeforePaddingFailsWithMessages) {
    kmtest::LogCapture out;
    testing::internal::CaptureStderr();
    std::string decoded;
    // Starts as true so that the later check shows the helper really cleared it.
    bool hasBuffer = true;
    EXPECT_EQ(decode("T===", &decoded, &hasBuffer), 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(hasBuffer);
    EXPECT_EQ(out.take(), "Base64Utils: error decoding\n");
    EXPECT_EQ(errors, "base64Decode: encoding incomplete: at least 2 bits missing\n");
}

TEST(GNBase64Test, LargeInputFitsItsBuffer) {
    // 22369628 symbols decode to 16777221 bytes, one more than a size worked out in single precision
    // leaves room for.
    const std::string text(22369628, 'A');
    std::string decoded;
    bool hasBuffer = false;
    EXPECT_EQ(decode(text, &decoded, &hasBuffer), 16777221);
    // 'A' stands for six zero bits, so any other byte in the output was not written by the
    // decoder.
    EXPECT_EQ(decoded.find_first_not_of('\0'), std::string::npos);
}
