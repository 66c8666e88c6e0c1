#pragma once

// The game's digit sheets: character maps read from '0' (code 48) upwards, 14 cells in one row ('0' to
// '9', ':', ';', '<', '='), white glyphs on transparent. Each sheet draws its thousands separators in the
// cells the number labels map ',' and '.' to. The last pixel row and column are transparent, so a
// character below '0' (a space prefix maps far beyond the row) samples nothing through clamp-to-edge.
// Cells are in the pixels of the x2 set; the x1 set uses the same files with its label scale of 2.

#include <string>
#include <vector>

namespace digitimage {

struct DigitSheet {
    const char* fileName;  // relative to the output folder
    int cellWidthPoints;
    int cellHeightPoints;
    bool outlined;
    // The glyph drawn in each of the 14 cells, Latin-1.
    const char* glyphs;
};

const std::vector<DigitSheet>& digitSheets();

// Pixels of a cell: points times 2.
constexpr int kDigitSheetScale = 2;
constexpr int kDigitSheetCells = 14;

// False, with the reason in *error, when the font cannot be used or a file cannot be written.
bool writeDigitSheets(const std::string& fontPath, const std::string& outputFolder, std::string* error);

} // namespace digitimage
