/*
 * Checks the drawing functions in two ways: point lists from curve_points are compared as numbers,
 * and shapes are rendered into the 480 by 320 window and probed at chosen pixels. Colour, point
 * size and the drawing program are state shared between the functions, so tests that look at
 * pixels set their colour first and the fixture resets everything afterwards. The helper drawn()
 * clears, draws and reads back, in that order. The other tests watch the draw counter, the
 * uploaded colour uniform and the retain count of the program.
 */
#include "gannet/draw_nodes/GNDrawingPrimitives.h"

#include "gannet/actions/GNPointArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/LayerDrawFixture.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNShaderCache.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::Rgba;
using testing::HasSubstr;

namespace {

// Starts from an array created with 0 and appends, so the control points keep the order of the
// list. The tests here use the result without releasing it.
GNPointArray* pointArray(std::initializer_list<GNPoint> points) {
    GNPointArray* array = GNPointArray::create(0);
    for (const GNPoint& point : points) {
        array->addControlPoint(point);
    }
    return array;
}

// The drawing state outlives a single test, so TearDown puts back white and a point size of 1,
// then frees the program while the base fixture is still up. The retain-count test depends on
// this: it takes its baseline on the assumption that no earlier test still holds the program.
class GNDrawingPrimitivesTest : public kmtest::LayerDrawFixture {
protected:
    void TearDown() override {
        gnDrawColor4F(1, 1, 1, 1);
        gnPointSize(1);
        gnDrawFree();
        LayerDrawFixture::TearDown();
    }

    // Clears to black, runs the drawing and returns the window, top row first.
    static std::vector<uint8_t> drawn(const std::function<void()>& drawing, const std::string& name) {
        // With this projection one unit is one pixel, so a line drawn at y = 50.5 runs through the
        // centres of pixel row 50 and is probed at y = 50.
        useOnePixelProjection();
        // glClear obeys the scissor box. With the scissor test left on, only part of the window
        // would turn black and remains of an earlier drawing could be probed.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawing();
        glFinish();
        std::vector<uint8_t> pixels = kmtest::GLTestContext::current().readPixels();
        kmtest::GLTestContext::saveForInspection(name, pixels, 480, 320);
        return pixels;
    }
};

// Compares the generated points with values worked out by hand. A curve of n segments gives n + 1
// points, because both ends are included; a circle therefore repeats its first point at the end,
// and the line to the centre adds one more.
TEST_F(GNDrawingPrimitivesTest, CurvesPassThroughTheirPoints) {
    struct Case {
        const char* name;
        // The points come from a function so that they are computed when the case runs, inside the
        // loop, and not while the table is built.
        std::function<std::vector<GNPoint>()> points;
        std::vector<GNPoint> expected;
    };
    // Halfway along the quadratic curve the weights are 1/4, 1/2 and 1/4, so x = 40/2 + 120/4 = 50
    // and y = 80/2 = 40. For the cubic curve they are 1/8, 3/8, 3/8 and 1/8, so x = (120 + 240 +
    // 120)/8 = 60 and y = (240 + 240)/8 = 60.
    const GNPoint o = {0, 0}, c1 = {40, 80}, c2 = {80, 80}, d = {120, 0};
    const Case cases[] = {
        {"circle of 4 segments ends where it starts",
         [] {
             return curve_points::circle({10, 20}, 5, 0, 4, false, 1, 1);
         },
         {{15, 20}, {10, 25}, {5, 20}, {10, 15}, {15, 20}}},
        {"circle with the line to its centre",
         [] {
             return curve_points::circle({10, 20}, 5, 0, 4, true, 1, 1);
         },
         {{15, 20}, {10, 25}, {5, 20}, {10, 15}, {15, 20}, {10, 20}}},
        {"scaled and turned circle",
         [] {
             // The scale applies after the turn. A quarter turn puts the first point at (0, 10),
             // and the y scale of 3 makes that (0, 30); scaling first would stretch the radius by
             // the x scale and give (0, 20).
             return curve_points::circle({0, 0}, 10, 1.5707964f, 2, false, 2, 3);
         },
         {{0, 30}, {0, -30}, {0, 30}}},
        {"quadratic curve of no segments is its destination",
         [&] { return curve_points::quadBezier(o, c1, d, 0); },
         {d}},
        {"quadratic curve of 2 segments",
         [&] { return curve_points::quadBezier(o, c1, d, 2); },
         {o, {50, 40}, d}},
        {"cubic curve of 2 segments",
         [&] { return curve_points::cubicBezier(o, c1, c2, d, 2); },
         {o, {60, 60}, d}},
        {"cubic curve of no segments is its destination",
         [&] { return curve_points::cubicBezier(o, c1, c2, d, 0); },
         {d}},
        {"spline of 4 segments meets each of 4 control points",
         [] {
             // The range is divided by the number of control points, not by the gaps between them.
             // With 4 segments, steps 0 to 3 land on the control points 0 to 3, and step 4 stays
             // on the last one, which is why (30, 5) is expected twice.
             return curve_points::cardinalSpline(pointArray({{0, 0}, {10, 5}, {20, 0}, {30, 5}}), 0.5f, 4);
         },
         {{0, 0}, {10, 5}, {20, 0}, {30, 5}, {30, 5}}},
        {"spline of one control point stays on it",
         [] {
             return curve_points::cardinalSpline(pointArray({{7, 8}}), 0.2f, 3);
         },
         {{7, 8}, {7, 8}, {7, 8}, {7, 8}}},
        {"spline of no segments is its first point",
         [] {
             // With no segments a spline gives its first control point, whereas the Bezier curves
             // above give their destination.
             return curve_points::cardinalSpline(pointArray({{1, 2}, {3, 4}}), 0.5f, 0);
         },
         {{1, 2}}},
    };
    for (const Case& c : cases) {
        const std::vector<GNPoint> points = c.points();
        // Must stop the test on a mismatch, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(points.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < points.size(); ++i) {
            // The tolerance absorbs float rounding in the sines and cosines; 1.5707964f is itself
            // only close to a quarter turn.
            EXPECT_NEAR(points[i].x, c.expected[i].x, 1e-3f) << c.name << " point " << i;
            EXPECT_NEAR(points[i].y, c.expected[i].y, 1e-3f) << c.name << " point " << i;
        }
    }
}

// An empty array and a null pointer have to behave alike: a logged message, an unchanged draw
// counter and an empty point list. The message names gnDrawCardinalSpline although
// gnDrawCatmullRom is called, so the expected text changes if the check moves to the caller.
TEST_F(GNDrawingPrimitivesTest, SplineWithoutControlPointsReportsAndDrawsNothing) {
    GNPointArray* empty = GNPointArray::create(0);
    // The cast gives both elements the same type, which the braced list needs for its type to be
    // deduced.
    for (GNPointArray* points : {empty, static_cast<GNPointArray*>(nullptr)}) {
        const uint32_t drawsBefore = g_uNumberOfDraws;
        kmtest::LogCapture log;
        gnDrawCatmullRom(points, 8);
        EXPECT_THAT(log.take(), HasSubstr("gnDrawCardinalSpline: no control points"));
        EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
        EXPECT_TRUE(curve_points::cardinalSpline(points, 0.5f, 8).empty());
    }
}

// Each probe sits either on a stroke or fill, or just where a wrong shape would leave colour. The
// line, for example, is probed on its row, two rows above it and ten pixels past its end.
TEST_F(GNDrawingPrimitivesTest, ShapesLightTheirPixelsInTheirColour) {
    struct Probe {
        int x, y;
        Rgba expected;
    };
    struct Case {
        const char* name;
        std::function<void()> drawing;
        std::vector<Probe> probes;
    };
    const Rgba red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, black = {0, 0, 0, 255};
    // Static storage lets the lambdas below use the array without capturing it. The edge from the
    // last point back to the first is the left side at x = 50.5, so pixel (50, 100) tells a closed
    // polygon from an open one.
    static const GNPoint square[] = {{50.5f, 50.5f}, {150.5f, 50.5f}, {150.5f, 150.5f}, {50.5f, 150.5f}};
    const Case cases[] = {
        {"line",
         [] {
             gnDrawLine({100.5f, 50.5f}, {200.5f, 50.5f});
         },
         {{150, 50, red}, {150, 52, black}, {210, 50, black}}},
        {"rectangle outline",
         [] {
             gnDrawRect({100.5f, 100.5f}, {200.5f, 200.5f});
         },
         {{150, 100, red}, {200, 150, red}, {150, 200, red}, {100, 150, red}, {150, 150, black}}},
        {"closed polygon", [] { gnDrawPoly(square, 4, true); }, {{100, 50, red}, {50, 100, red}}},
        {"open polygon", [] { gnDrawPoly(square, 4, false); }, {{100, 50, red}, {50, 100, black}}},
        {"solid rectangle in its own colour",
         [] {
             // The left edge lies at x = 300, so pixel 299 must stay black. Green here, against
             // the red current colour, shows that the colour argument wins.
             gnDrawSolidRect({300, 50}, {400, 150}, {0, 1, 0, 1});
         },
         {{350, 100, green}, {299, 100, black}}},
        {"solid polygon",
         [] {
             gnDrawSolidPoly(square, 4, {0, 1, 0, 1});
         },
         {{100, 100, green}}},
        {"circle with the line to its centre",
         [] {
             // Four segments make a diamond whose last point is (340.5, 160.5). The line from
             // there to the centre crosses pixel (290, 160), while the outline at that x is about
             // 50 pixels higher and lower, so this one pixel separates the two circle cases.
             gnDrawCircle({240.5f, 160.5f}, 100, 0, 4, true);
         },
         {{290, 160, red}}},
        {"circle without the line to its centre",
         [] {
             gnDrawCircle({240.5f, 160.5f}, 100, 0, 4, false);
         },
         {{290, 160, black}}},
        {"points",
         [] {
             const GNPoint points[] = {{20.5f, 20.5f}, {30.5f, 20.5f}};
             gnDrawPoints(points, 2);
         },
         {{20, 20, red}, {30, 20, red}, {25, 20, black}}},
    };
    for (const Case& c : cases) {
        // Set again for each case, so that no case depends on the colour its predecessor left
        // behind.
        gnDrawColor4F(1, 0, 0, 1);
        const std::vector<uint8_t> pixels = drawn(c.drawing, std::string("primitives_") + c.name);
        for (const Probe& p : c.probes) {
            expectNear(pixelAt(pixels, p.x, p.y), p.expected, 2,
                       std::string(c.name) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        }
    }
}

// Counts draw calls as the difference of a running counter, so the calls made by earlier cases do
// not matter. The outline of a rectangle costs four calls, one for each side, while the solid
// rectangle needs one.
TEST_F(GNDrawingPrimitivesTest, EachPrimitiveIsOneDrawCallAndARectangleIsFour) {
    struct Case {
        const char* name;
        std::function<void()> drawing;
        uint32_t draws;
    };
    const Case cases[] = {
        {"point",
         [] {
             gnDrawPoint({1, 1});
         },
         1},
        {"line",
         [] {
             gnDrawLine({1, 1}, {5, 5});
         },
         1},
        {"rectangle",
         [] {
             gnDrawRect({1, 1}, {5, 5});
         },
         4},
        {"solid rectangle",
         [] {
             gnDrawSolidRect({1, 1}, {5, 5}, {1, 1, 1, 1});
         },
         1},
        {"circle",
         [] {
             gnDrawCircle({10, 10}, 5, 0, 16, false, 1, 2);
         },
         1},
        {"cubic curve",
         [] {
             gnDrawCubicBezier({0, 0}, {1, 5}, {4, 5}, {5, 0}, 10);
         },
         1},
    };
    for (const Case& c : cases) {
        const uint32_t before = g_uNumberOfDraws;
        c.drawing();
        EXPECT_EQ(g_uNumberOfDraws - before, c.draws) << c.name;
    }
}

// The width on screen is the point size times the content scale: 3 at scale 2 gives 6 pixels. The
// point lies at 100, on the border between two pixels, so an even width covers whole pixels, such
// as 98 to 101 for a width of 4.
TEST_F(GNDrawingPrimitivesTest, PointSizeIsScaledByTheContentScaleFactor) {
    struct Case {
        float contentScale;
        float pointSize;
        int pixelsWide;
    };
    const Case cases[] = {{1, 4, 4}, {2, 3, 6}};
    for (const Case& c : cases) {
        GNDirector::sharedDirector()->setContentScaleFactor(c.contentScale);
        gnPointSize(c.pointSize);
        gnDrawColor4F(1, 1, 1, 1);
        const std::vector<uint8_t> pixels = drawn([] { gnDrawPoint({100, 100}); }, "primitives_point_size");
        int lit = 0;
        // Scans 20 pixels to each side of the point along its own row, which leaves room for a
        // point drawn too wide to be counted as such.
        for (int x = 80; x < 120; ++x) {
            lit += pixelAt(pixels, x, 100)[0] > 128 ? 1 : 0;
        }
        EXPECT_EQ(lit, c.pixelsWide) << "size " << c.pointSize << " at scale " << c.contentScale;
    }
    // The scale belongs to the shared director and would otherwise carry over into later tests.
    GNDirector::sharedDirector()->setContentScaleFactor(1);
}

// Checks the conversion twice: exactly, in the uniform given to the program, where 128/255 is
// 0.50196, and roughly, in the pixel, where the value has been rounded back to a byte.
TEST_F(GNDrawingPrimitivesTest, ColourFromBytesIsEachByteOver255) {
    gnDrawColor4B(255, 128, 0, 255);
    const std::vector<uint8_t> pixels = drawn(
        [] {
            gnDrawPoint({100.5f, 100.5f});
        },
        "primitives_colour_bytes");
    GNGLProgram* program = GNShaderCache::sharedShaderCache()->programForKey(kGNShader_Position_uColor);
    GLfloat uploaded[4] = {};
    // Read after the drawing, because a uniform keeps its last value in the program object and can
    // be queried without drawing again.
    glGetUniformfv(program->getProgram(), program->getUniformLocationForName("u_color"), uploaded);
    EXPECT_FLOAT_EQ(uploaded[0], 1.0f);
    EXPECT_NEAR(uploaded[1], 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(uploaded[2], 0.0f);
    EXPECT_FLOAT_EQ(uploaded[3], 1.0f);
    expectNear(pixelAt(pixels, 100, 100), {255, 128, 0, 255}, 1, "point");
}

TEST_F(GNDrawingPrimitivesTest, FreeReleasesTheProgramAndTheNextPrimitiveInitialisesAgain) {
    GNGLProgram* program = GNShaderCache::sharedShaderCache()->programForKey(kGNShader_Position_uColor);
    // Taken as a baseline because the shader cache holds the program too; only the difference
    // belongs to the drawing functions.
    const uint32_t unheld = program->retainCount();
    gnDrawInit();
    // A second initialisation must not retain the program again, or the single gnDrawFree below
    // would leave one reference behind.
    gnDrawInit();
    EXPECT_EQ(program->retainCount(), unheld + 1);
    gnDrawFree();
    EXPECT_EQ(program->retainCount(), unheld);

    // No gnDrawInit follows the free. The line has to fetch the program by itself, draw in the
    // colour set in between, and hold one reference again.
    gnDrawColor4F(0, 1, 0, 1);
    const std::vector<uint8_t> pixels = drawn(
        [] {
            gnDrawLine({100.5f, 50.5f}, {200.5f, 50.5f});
        },
        "primitives_after_free");
    expectNear(pixelAt(pixels, 150, 50), {0, 255, 0, 255}, 2, "line after free");
    EXPECT_EQ(program->retainCount(), unheld + 1);
}

} // namespace
