#pragma once

namespace gannet {

// Decodes base64 text (standard alphabet; other bytes are skipped, decoding stops at the first "=").
// *out receives a new buffer to release with free(); returns the decoded length, or 0 with *out null
// when the text ends with a lone symbol.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

} // namespace gannet
