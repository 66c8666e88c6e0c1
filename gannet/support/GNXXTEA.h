#pragma once

// The XXTEA block cipher (Corrected Block TEA) over byte buffers, with the plaintext's byte length
// carried inside the enciphered data. Keys are 128 bits: a shorter key is padded with zero bytes, of a
// longer one only the first 16 bytes count.

#include <cstdint>

namespace gannet {

// Enciphers the words in place; fewer than two words are left as they are.
void xxteaEncryptWords(uint32_t* words, uint32_t count, const uint32_t key[4]);
// Deciphers the words in place; fewer than two words are left as they are.
void xxteaDecryptWords(uint32_t* words, uint32_t count, const uint32_t key[4]);

// A new buffer (free it with free()) of *outLength bytes plus one zero byte after them; null (and
// *outLength 0) only when the enciphered size would not fit in 32 bits or memory runs out.
unsigned char* xxtea_encrypt(const unsigned char* data, uint32_t dataLength, const unsigned char* key,
                             uint32_t keyLength, uint32_t* outLength);
// A new buffer with the plaintext and one zero byte after it, *outLength its length; null (and
// *outLength 0) when the data is not valid enciphered data for this key.
unsigned char* xxtea_decrypt(const unsigned char* data, uint32_t dataLength, const unsigned char* key,
                             uint32_t keyLength, uint32_t* outLength);

} // namespace gannet
