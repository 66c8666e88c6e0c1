// Relayout of a bitmap-font label of 1,000 characters, wrapped at a width and centred, whose character
// sprites already exist: the label lays the text out again and the batch node writes the 1,000 quads. The
// floor is a flat loop that computes the same glyph positions (kerning, greedy word wrap, centred lines)
// from the same glyph table and writes 1,000 quads. The first layout, which makes the sprites, is measured
// apart. After the runs it prints the relayout time next to the floor and their ratio.
#include "gannet/base/GNArray.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNTypes.h"
#include "gannet/label_nodes/GNLabelBMFont.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNImage.h"

#include "support/FloorRatio.h"
#include "support/HeadlessGL.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace gannet;

namespace {

// The page must pass the texture cache's check against the GPU's limits, which the configuration learns
// from the context.
void glContext() {
    kmbench::headlessGLContext();
    static const bool gathered = [] {
        GNConfiguration::sharedConfiguration()->gatherGPUInfo();
        return true;
    }();
    (void)gathered;
}

// Each run alternates between two widths, so that every relayout moves the glyphs and rewrites the quads.
constexpr float kWrapWidths[2] = {300.0f, 260.0f};
constexpr int kCell = 12;
constexpr int kLineHeight = 14;
const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyz ";

int advanceOf(char c) {
    return c == ' ' ? 5 : 6 + (c - 'a') % 5;
}

// A description file of the letters and the space, and its page, in a temporary folder; the full path of
// the description.
const std::string& fontFile() {
    static std::string path;
    if (!path.empty()) {
        return path;
    }
    char pattern[] = "/tmp/km-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
    const int width = kCell * static_cast<int>(kAlphabet.size());
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * kCell * 4, 255);
    GNImage page;
    page.initWithImageData(pixels.data(), static_cast<int>(pixels.size()), GNImage::kFmtRawData, width, kCell, 8);
    page.saveToFile((folder + "/page.png").c_str(), false);
    std::ofstream out(folder + "/font.fnt");
    out << "common lineHeight=" << kLineHeight << " scaleW=" << width << " scaleH=" << kCell << " pages=1\n"
        << "page id=0 file=\"page.png\"\n";
    for (size_t i = 0; i < kAlphabet.size(); ++i) {
        const char c = kAlphabet[i];
        out << "char id=" << static_cast<int>(c) << " x=" << i * kCell << " y=0 width=" << advanceOf(c)
            << " height=" << kCell << " xoffset=0 yoffset=1 xadvance=" << advanceOf(c) << "\n";
    }
    out << "kerning first=102 second=97 amount=-1\nkerning first=118 second=97 amount=-1\n";
    path = folder + "/font.fnt";
    return path;
}

// 1,000 characters of words of 2 to 9 letters.
std::string text() {
    std::string result;
    unsigned seed = 7;
    while (result.size() < 1000) {
        seed = seed * 1103515245u + 12345u;
        const size_t length = 2 + (seed >> 16) % 8;
        for (size_t i = 0; i < length && result.size() < 999; ++i) {
            result += kAlphabet[(seed >> (i % 16)) % 26];
        }
        result += ' ';
    }
    result.resize(1000, 'a');
    return result;
}

void writeQuads(GNLabelBMFont* label) {
    for (GNObject* child : *label->getChildren()) {
        static_cast<GNNode*>(child)->updateTransform();
    }
}

} // namespace

// The floor: kerning, greedy wrapping at spaces and centring over the same glyph table, one quad a glyph.
static void BM_Floor_FlatLayoutAndQuads(benchmark::State& state) {
    glContext();
    GNBMFontConfiguration* configuration = FNTConfigLoadFile(fontFile().c_str());
    const std::string units = text();
    std::vector<gnV3F_C4B_T2F_Quad> quads(units.size());
    std::vector<float> x(units.size());
    std::vector<int> line(units.size());
    std::vector<float> lineWidths;
    const gnColor4B white = {255, 255, 255, 255};
    const auto pageWidth = static_cast<float>(kCell * kAlphabet.size());
    int run = 0;
    for (auto _ : state) {
        const float wrapWidth = kWrapWidths[run++ % 2];
        lineWidths.clear();
        float pen = 0.0f;
        int currentLine = 0;
        size_t wordStart = 0;
        uint32_t previous = 0xFFFF;
        for (size_t i = 0; i < units.size(); ++i) {
            const auto c = static_cast<uint32_t>(static_cast<unsigned char>(units[i]));
            const gnBMFontDef* glyph = configuration->fontDefinition(c);
            const float kerning = static_cast<float>(configuration->kerningAmount(previous << 16 | c));
            if (c == ' ') {
                wordStart = i + 1;
            } else if (pen + kerning + glyph->rect.size.width > wrapWidth && wordStart > 0 &&
                       line[wordStart - 1] == currentLine) {
                // The word moves to the next line.
                lineWidths.push_back(x[wordStart - 1]);
                ++currentLine;
                const float shift = x[wordStart];
                for (size_t k = wordStart; k < i; ++k) {
                    x[k] -= shift;
                    line[k] = currentLine;
                }
                pen -= shift;
            }
            x[i] = pen + kerning + static_cast<float>(glyph->xOffset);
            line[i] = currentLine;
            pen += static_cast<float>(glyph->xAdvance) + kerning;
            previous = c;
        }
        lineWidths.push_back(pen);
        const float widest = *std::max_element(lineWidths.begin(), lineWidths.end());
        const float top = static_cast<float>(kLineHeight * static_cast<int>(lineWidths.size()));
        for (size_t i = 0; i < units.size(); ++i) {
            const gnBMFontDef* glyph = configuration->fontDefinition(static_cast<unsigned char>(units[i]));
            const float left = x[i] + (widest - lineWidths[static_cast<size_t>(line[i])]) / 2;
            const float bottom = top - static_cast<float>(kLineHeight * (line[i] + 1));
            const float right = left + glyph->rect.size.width;
            const float upper = bottom + glyph->rect.size.height;
            const float u = glyph->rect.origin.x / pageWidth;
            const float u2 = u + glyph->rect.size.width / pageWidth;
            gnV3F_C4B_T2F_Quad& quad = quads[i];
            quad.bl = {{left, bottom, 0}, white, {u, 1}};
            quad.br = {{right, bottom, 0}, white, {u2, 1}};
            quad.tl = {{left, upper, 0}, white, {u, 0}};
            quad.tr = {{right, upper, 0}, white, {u2, 0}};
        }
        benchmark::DoNotOptimize(quads.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(units.size()));
}
BENCHMARK(BM_Floor_FlatLayoutAndQuads)->Unit(benchmark::kMicrosecond)->Repetitions(5);

static void BM_LabelRelayout(benchmark::State& state) {
    glContext();
    const std::string units = text();
    GNLabelBMFont* label = GNLabelBMFont::create(units.c_str(), fontFile().c_str(), kWrapWidths[1],
                                                 kGNTextAlignmentCenter);
    if (!label) {
        state.SkipWithError("the label could not be made");
        return;
    }
    label->retain();
    writeQuads(label);
    int run = 0;
    for (auto _ : state) {
        label->setWidth(kWrapWidths[run++ % 2]);
        writeQuads(label);
    }
    label->release();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(units.size()));
}
BENCHMARK(BM_LabelRelayout)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Making the label: parsing is cached, so this is the first layout with the sprites made.
static void BM_LabelFirstLayout(benchmark::State& state) {
    glContext();
    const std::string units = text();
    for (auto _ : state) {
        GNLabelBMFont* label = GNLabelBMFont::create(units.c_str(), fontFile().c_str(), kWrapWidths[0],
                                                     kGNTextAlignmentCenter);
        writeQuads(label);
        state.PauseTiming();
        GNPoolManager::sharedPoolManager()->pop();
        GNPoolManager::sharedPoolManager()->push();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(units.size()));
}
BENCHMARK(BM_LabelFirstLayout)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        const std::string measured = "BM_LabelRelayout";
        return name.compare(0, measured.size(), measured) == 0
                   ? "BM_Floor_FlatLayoutAndQuads" + name.substr(measured.size())
                   : std::string();
    });
}
