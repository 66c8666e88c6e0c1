// A gold amount counting up in a number label: every step formats the number in groups of three with the
// sheet's separator glyph and lays the groups out in the label's pooled digit labels. The floor is the least
// that work needs: one snprintf of the number and one atlas label set to that text. Both count up from
// 1 000 000 so that every iteration shows three groups. After the runs it prints the label's time next to
// the floor and their ratio (goal: at most 2), and the allocations per step once the label is warm (goal: 0).
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNImage.h"
#include "service/l10n/Language.h"
#include "src/menus/NumberLabel.h"

#include "support/AllocationCounter.h"
#include "support/FloorRatio.h"
#include "support/HeadlessGL.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr int kStart = 1000000;

// The digit sheet, a white 12-point cell per character from '0', written once into a temporary folder
// that joins the search paths.
void digitSheet() {
    static const bool made = [] {
        kmbench::headlessDrawingContext();
        mvutil::Language::addEntry("T_GAME_NRSEPERATOR", ",");
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "km_number_label_bench";
        std::filesystem::create_directories(folder / "gfx");
        std::vector<unsigned char> pixels(12 * 16 * 18 * 4, 255);
        auto* image = new gannet::GNImage();
        const bool written = image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()),
                                                      gannet::GNImage::kFmtRawData, 12 * 16, 18, 8) &&
                             image->saveToFile((folder / "gfx" / "numbers.PNG").string().c_str(), false);
        image->release();
        gannet::GNFileUtils::sharedFileUtils()->addSearchPath(folder.string().c_str());
        return written;
    }();
    if (!made) {
        std::fprintf(stderr, "no digit sheet\n");
        std::exit(1);
    }
}

} // namespace

static void BM_Floor_SnprintfAndOneAtlasString(benchmark::State& state) {
    digitSheet();
    gannet::GNLabelAtlas* label = gannet::GNLabelAtlas::create("0", "gfx/numbers.PNG", 12, 18, '0');
    label->retain();
    char text[16];
    int number = kStart;
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "%d", ++number);
        label->setString(text);
        benchmark::ClobberMemory();
    }
    label->release();
}
BENCHMARK(BM_Floor_SnprintfAndOneAtlasString)->Unit(benchmark::kNanosecond)->Repetitions(5);

static void BM_NumberLabelCountUp(benchmark::State& state) {
    digitSheet();
    kestrelmoor::NumberLabel* label = kestrelmoor::NumberLabel::create("gfx/numbers.PNG", ":");
    if (!label) {
        state.SkipWithError("no number label");
        return;
    }
    label->retain();
    int number = kStart;
    label->setNumber(number);
    const uint64_t before = kmbench::allocationCount.load();
    for (auto _ : state) {
        label->setNumber(++number);
    }
    state.counters["allocations_per_step"] =
        static_cast<double>(kmbench::allocationCount.load() - before) / static_cast<double>(state.iterations());
    label->release();
}
BENCHMARK(BM_NumberLabelCountUp)->Unit(benchmark::kNanosecond)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        const std::string measured = "BM_NumberLabelCountUp";
        return name.compare(0, measured.size(), measured) == 0
                   ? "BM_Floor_SnprintfAndOneAtlasString" + name.substr(measured.size())
                   : std::string();
    });
}
