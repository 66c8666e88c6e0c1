// Layout of a bitmap label of 40 characters, each a glyph frame of the font: the label decodes the text,
// looks every glyph up in the font's frame cache by its prefixed name, makes its quad and stores the quads
// in its atlas. The floor is the least that work needs: 40 lookups of ready-made names in the same cache
// and 40 quad copies moved along the pen. Each run alternates between two texts of the same length, so
// that every iteration lays the label out. After the runs it prints the layout time next to the floor and
// their ratio (goal: at most 2).
#include "brisquell/gannet/BitmapFont.h"
#include "brisquell/gannet/BitmapLabel.h"
#include "gannet/base/GNTypes.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/textures/GNTexture2D.h"

#include "support/FloorRatio.h"
#include "support/HeadlessGL.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace gannet;
using brisquell::BitmapFont;
using brisquell::BitmapLabel;

namespace {

const std::string kGlyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
const std::string kTexts[2] = {"KESTRELMOOR0123FLEETAIRWINGHARBOUR456789",
                               "NAVALSTRIKE9876543210ABCDEFGHIJKLMNOPQRS"};

// A font whose frames, "gold_A" and on, are cells of one 256 x 32 texture; made once, kept for the run.
BitmapFont* font() {
    static BitmapFont* made = [] {
        kmbench::headlessGLContext();
        const std::vector<unsigned char> pixels(256 * 32 * 4, 255);
        auto* texture = new GNTexture2D();
        texture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, 256, 32, GNSize(256, 32));
        BitmapFont* font = BitmapFont::create("no sheet: the frames are added below", texture);
        texture->release();
        font->retain();
        for (size_t i = 0; i < kGlyphs.size(); ++i) {
            const float width = 5.0f + static_cast<float>(i % 3);
            GNSpriteFrame* frame = GNSpriteFrame::createWithTexture(
                texture, GNRect(static_cast<float>(i % 36) * 7.0f, 0, width, 12), false, GNPoint(0, 0),
                GNSize(width, 12));
            font->getFrameCache()->addSpriteFrame(frame, font->getGlyphFrameName("gold", kGlyphs[i]).c_str());
        }
        return font;
    }();
    return made;
}

} // namespace

static void BM_Floor_LookupsAndQuadCopies(benchmark::State& state) {
    BitmapFont* glyphFont = font();
    std::vector<std::string> names[2];
    for (int text = 0; text < 2; ++text) {
        for (char c : kTexts[text]) {
            names[text].push_back(glyphFont->getGlyphFrameName("gold", c));
        }
    }
    gnV3F_C4B_T2F_Quad source = {};
    source.tr.vertices = {6, 12, 0};
    source.br.vertices = {6, 0, 0};
    source.tl.vertices = {0, 12, 0};
    std::vector<gnV3F_C4B_T2F_Quad> quads(40);
    int run = 0;
    for (auto _ : state) {
        const std::vector<std::string>& text = names[run++ % 2];
        float pen = 0.0f;
        for (size_t i = 0; i < text.size(); ++i) {
            GNSpriteFrame* frame = glyphFont->getFrameCache()->spriteFrameByName(text[i].c_str());
            gnV3F_C4B_T2F_Quad& quad = quads[i];
            quad = source;
            for (gnV3F_C4B_T2F* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
                vertex->vertices.x += pen;
            }
            pen += frame->getOriginalSize().width;
        }
        benchmark::DoNotOptimize(quads.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_Floor_LookupsAndQuadCopies)->Unit(benchmark::kNanosecond)->Repetitions(5);

static void BM_BitmapLabelUpdate(benchmark::State& state) {
    BitmapLabel* label = BitmapLabel::create(kTexts[0], font(), "gold");
    if (!label || label->getTextureAtlas()->getTotalQuads() != 40) {
        state.SkipWithError("the label did not lay out 40 glyphs");
        return;
    }
    label->retain();
    int run = 0;
    for (auto _ : state) {
        label->setString(kTexts[++run % 2]);
    }
    label->release();
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_BitmapLabelUpdate)->Unit(benchmark::kNanosecond)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        const std::string measured = "BM_BitmapLabelUpdate";
        return name.compare(0, measured.size(), measured) == 0
                   ? "BM_Floor_LookupsAndQuadCopies" + name.substr(measured.size())
                   : std::string();
    });
}
