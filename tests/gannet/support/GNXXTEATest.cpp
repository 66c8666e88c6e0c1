/*
 * Checks the XXTEA cipher on two levels. The word functions transform an array in place and are
 * compared with known results. The byte functions pack data into little-endian words, add a word
 * holding the plaintext length, and return a new buffer with its size. Deciphering trusts that
 * last word only if it fits the number of data words, which is how bad input is noticed; refusal
 * is a null buffer and length 0. The encrypt and decrypt helpers wrap the byte functions so that
 * buffers are released on every path.
 */
#include "gannet/support/GNXXTEA.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace gannet;

namespace {

using Bytes = std::vector<unsigned char>;

// Takes two digits per byte and drops an odd last digit. Text that is not hexadecimal makes
// std::stoul throw, which fails the test.
Bytes fromHex(const std::string& hex) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Byte i lands in word i / 4, shifted by 8 * (i % 4) bits, so ab 04 37 05 becomes 0x053704ab. The
// byte count must be a multiple of four, because words has room for whole words only.
std::vector<uint32_t> littleEndianWords(const Bytes& bytes) {
    std::vector<uint32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < bytes.size(); ++i) {
        words[i / 4] |= static_cast<uint32_t>(bytes[i]) << (8 * (i % 4));
    }
    return words;
}

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Owns a buffer returned by the C-style functions, which has to go back through free and not
// delete.
struct CResult {
    std::unique_ptr<unsigned char, decltype(&std::free)> buffer{nullptr, &std::free};
    // An unlikely starting value, so that a call which forgets to set the length is noticed.
    uint32_t length = 12345;

    // A null buffer and an empty result both come back as no bytes. Tests that must tell them
    // apart look at buffer itself.
    Bytes bytes() const { return buffer ? Bytes(buffer.get(), buffer.get() + length) : Bytes(); }
};

CResult encrypt(const Bytes& data, const Bytes& key) {
    CResult result;
    // The call fills result.length before reset takes over the buffer. For an empty vector data()
    // may be null, so the empty-data test can pass a null pointer with size 0.
    result.buffer.reset(xxtea_encrypt(data.data(), static_cast<uint32_t>(data.size()), key.data(),
                                      static_cast<uint32_t>(key.size()), &result.length));
    return result;
}

CResult decrypt(const Bytes& data, const Bytes& key) {
    CResult result;
    result.buffer.reset(xxtea_decrypt(data.data(), static_cast<uint32_t>(data.size()), key.data(),
                                      static_cast<uint32_t>(key.size()), &result.length));
    return result;
}

// Exactly sixteen bytes long, so it is used without padding or cutting.
const Bytes kKey = bytesOf("kestrelmoor-key!");

} // namespace

// The published vectors give key, plaintext and ciphertext as bytes of little-endian words.
TEST(GNXXTEATest, WordTransformMatchesPublishedVectors) {
    struct Case {
        const char* key;
        const char* plaintext;
        const char* ciphertext;
    };
    const Case cases[] = {
        {"00000000000000000000000000000000", "0000000000000000", "ab043705808c5d57"},
        {"0102040810204080fffefcf8f0e0c080", "0000000000000000", "d1e78be2c746728a"},
        {"9e3779b99b9773e9b979379e6b695156", "ffffffffffffffff", "67ed0ea8e8973fc5"},
        {"0102040810204080fffefcf8f0e0c080", "fffefcf8f0e0c080", "8c3707c01c7fccc4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plaintext);
        std::vector<uint32_t> key = littleEndianWords(fromHex(c.key));
        std::vector<uint32_t> words = littleEndianWords(fromHex(c.plaintext));
        const std::vector<uint32_t> expected = littleEndianWords(fromHex(c.ciphertext));
        // The array is overwritten with ciphertext here, and the decipher call below starts from
        // that same array, so the second check covers the round trip.
        xxteaEncryptWords(words.data(), static_cast<uint32_t>(words.size()), key.data());
        EXPECT_EQ(words, expected);
        xxteaDecryptWords(words.data(), static_cast<uint32_t>(words.size()), key.data());
        EXPECT_EQ(words, littleEndianWords(fromHex(c.plaintext)));
    }
}

// XXTEA mixes each word with its neighbours and needs at least two of them. A count of 1 must
// therefore change nothing in either direction.
TEST(GNXXTEATest, SingleWordIsLeftAsItIs) {
    uint32_t key[4] = {1, 2, 3, 4};
    uint32_t word = 0xdeadbeef;
    xxteaEncryptWords(&word, 1, key);
    EXPECT_EQ(word, 0xdeadbeefu);
    xxteaDecryptWords(&word, 1, key);
    EXPECT_EQ(word, 0xdeadbeefu);
}

TEST(GNXXTEATest, EncipheredSizeIsDataWordsPlusLengthWord) {
    struct Case {
        size_t plainLength;
        uint32_t cipherLength;
    };
    // The size is the plaintext rounded up to whole words, plus four bytes. Five bytes take two
    // words and the length word, 12 bytes; 1001 bytes take 251 + 1 words, 1008 bytes.
    const Case cases[] = {{1, 8}, {4, 8}, {5, 12}, {8, 12}, {9, 16}, {100, 104}, {1001, 1008}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plainLength);
        Bytes data(c.plainLength);
        for (size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<unsigned char>(i * 7 + 1);
        }
        CResult enciphered = encrypt(data, kKey);
        ASSERT_NE(enciphered.buffer, nullptr);
        EXPECT_EQ(enciphered.length, c.cipherLength);
        // One zero byte follows the data and is not counted in the length, so the buffer is at
        // least length + 1 bytes long. The deciphered buffer below keeps the same rule.
        EXPECT_EQ(enciphered.buffer.get()[enciphered.length], 0);

        CResult deciphered = decrypt(enciphered.bytes(), kKey);
        ASSERT_NE(deciphered.buffer, nullptr);
        EXPECT_EQ(deciphered.bytes(), data);
        EXPECT_EQ(deciphered.buffer.get()[deciphered.length], 0);
    }
}

TEST(GNXXTEATest, EmptyDataGivesUnencipheredZeroLengthWord) {
    CResult enciphered = encrypt(Bytes(), kKey);
    ASSERT_NE(enciphered.buffer, nullptr);
    EXPECT_EQ(enciphered.bytes(), Bytes(4, 0));
    EXPECT_EQ(enciphered.buffer.get()[4], 0);
    // A single word is never enciphered, so it cannot be deciphered either.
    CResult deciphered = decrypt(enciphered.bytes(), kKey);
    EXPECT_EQ(deciphered.buffer, nullptr);
    EXPECT_EQ(deciphered.length, 0u);
}

TEST(GNXXTEATest, KeyIsPaddedWithZerosOrCutToSixteenBytes) {
    const Bytes data = bytesOf("mission script chunk");
    const Bytes shortKey = bytesOf("short");
    Bytes padded = shortKey;
    padded.resize(16, 0);
    EXPECT_EQ(encrypt(data, shortKey).bytes(), encrypt(data, padded).bytes());

    Bytes longKey = kKey;
    longKey.insert(longKey.end(), {'e', 'x', 't', 'r', 'a'});
    EXPECT_EQ(encrypt(data, longKey).bytes(), encrypt(data, kKey).bytes());
    // Enciphering with the longer key and deciphering with its first sixteen bytes must also work,
    // as both calls have to cut the key alike.
    EXPECT_EQ(decrypt(encrypt(data, longKey).bytes(), kKey).bytes(), data);

    // No key at all is the all-zero key.
    uint32_t length = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> noKey(
        xxtea_encrypt(data.data(), static_cast<uint32_t>(data.size()), nullptr, 0, &length), &std::free);
    ASSERT_NE(noKey, nullptr);
    EXPECT_EQ(Bytes(noKey.get(), noKey.get() + length), encrypt(data, Bytes(16, 0)).bytes());
}

TEST(GNXXTEATest, InvalidEncipheredDataGivesNull) {
    const Bytes enciphered = encrypt(bytesOf("mission script chunk"), kKey).bytes();
    Bytes damaged = enciphered;
    damaged[3] ^= 0x40;
    // Cut by a whole word, so the size stays a multiple of four and the data has to be refused for
    // what it deciphers to.
    Bytes truncated(enciphered.begin(), enciphered.end() - 4);
    Bytes oddLength = enciphered;
    oddLength.push_back(0x11);

    struct Case {
        const char* name;
        Bytes data;
        Bytes key;
    };
    // The plaintext has 20 bytes in five words, so its stored length may only be 17 to 20. With
    // another key, a changed bit or a lost word the last word deciphers to something else. The
    // trailing byte and the 39-byte plain text are not whole words.
    const Case cases[] = {
        {"empty", Bytes(), kKey},
        {"one word", Bytes(4, 0), kKey},
        {"three bytes", Bytes(3, 0x7f), kKey},
        {"other key", enciphered, bytesOf("another key 1234")},
        {"damaged", damaged, kKey},
        {"truncated", truncated, kKey},
        {"trailing byte", oddLength, kKey},
        {"plain text", bytesOf("-- not enciphered at all, just a script"), kKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResult deciphered = decrypt(c.data, c.key);
        EXPECT_EQ(deciphered.buffer, nullptr);
        EXPECT_EQ(deciphered.length, 0u);
    }
}

TEST(GNXXTEATest, StoredLengthMustFitTheDataWords) {
    const uint32_t key[4] = {0, 0, 0, 0};
    struct Case {
        uint32_t storedLength;
        bool accepted;
    };
    // Three words: two data words, so 5 to 8 plaintext bytes.
    const Case cases[] = {{4, false}, {5, true}, {8, true}, {9, false}, {0xffffffffu, false}};
    const Bytes plaintext = bytesOf("abcdefgh");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedLength);
        // The first two words are "abcd" and "efgh" with the lowest byte first. The test writes
        // the length word itself, because xxtea_encrypt would only store a true length. Of the
        // values tried, 4 would need just one data word and 9 would need three.
        uint32_t words[3] = {0x64636261, 0x68676665, c.storedLength};
        xxteaEncryptWords(words, 3, key);
        Bytes data(12);
        for (size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
        }
        CResult deciphered = decrypt(data, Bytes(16, 0));
        EXPECT_EQ(deciphered.buffer != nullptr, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(deciphered.bytes(), Bytes(plaintext.begin(), plaintext.begin() + c.storedLength));
        }
    }
}

TEST(GNXXTEATest, EncipheredSizeBeyondThirtyTwoBitsIsRefused) {
    unsigned char byte = 0;
    uint32_t length = 99;
    // The size rounds up to 2 to the power 30 words, and the length word brings it to 2 to the
    // power 32 plus 4 bytes, which would wrap to 4. Only one byte really exists behind the
    // pointer, so the refusal must come before the data is read.
    EXPECT_EQ(xxtea_encrypt(&byte, 0xfffffffdu, kKey.data(), 16, &length), nullptr);
    EXPECT_EQ(length, 0u);
}
