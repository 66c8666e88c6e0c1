#pragma once

// The font and the size of every TTF label, looked up by font type and size type.

namespace kestrelmoor {

// Types 0 to 3; the platform font for every type when the interface language is tr, ru, ja, zh or ko
// (read anew on each call); "" for any other type.
const char* getFontName(int fontType);
// Points; 14 outside the table.
int getFontSize(int sizeType);

} // namespace kestrelmoor
