/*
 * Draws points, lines, polygons and curves at once, straight from memory with no vertex buffer.
 * The functions turn their arguments into a point list and pass it to drawArrays, which sets up
 * the shared position-and-colour program through prepareDraw and issues one GL call. Colour and
 * point size are kept between calls, while the solid shapes take their own colour. The program is
 * looked up on the first draw with a current context and held until gnDrawFree. The curve_points
 * functions only compute points and need no GL.
 */
#include "gannet/draw_nodes/GNDrawingPrimitives.h"

#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/actions/GNPointArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNGLErrorCheck.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace gannet {

// Point lists go to the GL as they are: pairs of floats.
static_assert(sizeof(GNPoint) == 2 * sizeof(GLfloat) && std::is_standard_layout_v<GNPoint>);

namespace {

bool initialised = false;
GNGLProgram* shader = nullptr;
GLint colorLocation = -1;
GLint pointSizeLocation = -1;
gnColor4F color = {1.0f, 1.0f, 1.0f, 1.0f};
GLfloat pointSize = 1.0f;

// Named so the GL error check reports where the locations were read.
void lazy_init() {
    // Without a context there is nothing to draw into and no locations to read yet.
    if (initialised || !GNPlatformWindow::hasCurrentContext()) {
        return;
    }
    shader = GNShaderCache::sharedShaderCache()->programForKey(kGNShader_Position_uColor);
    if (!gnCheck(shader != nullptr, "gnDraw: no program for the drawing primitives")) {
        return;
    }
    // Keeps the program alive for as long as the pointer is cached; gnDrawFree gives this
    // reference back.
    shader->retain();
    colorLocation = glGetUniformLocation(shader->getProgram(), "u_color");
    GN_CHECK_GL_ERROR();
    pointSizeLocation = glGetUniformLocation(shader->getProgram(), "u_pointSize");
    GN_CHECK_GL_ERROR();
    // Set last, so an attempt that found no context or no program is repeated at the next draw.
    initialised = true;
}

// Makes the program current with the colour (and point size) and enables the position array only.
bool prepareDraw(const gnColor4F& drawColor, bool points) {
    // Sends pending quads before the program and attributes change, so that they keep their place
    // in the drawing order ahead of this primitive.
    GNQuadBatch::flushPending();
    lazy_init();
    if (!initialised) {
        return false;
    }
    // Uniforms go to the program in use, so this comes before they are set.
    shader->use();
    shader->setUniformsForBuiltins();
    // Passes four floats starting at r, which relies on r, g, b and a lying next to each other.
    shader->setUniformLocationWith4fv(colorLocation, &drawColor.r, 1);
    if (points) {
        shader->setUniformLocationWith1f(pointSizeLocation, pointSize);
    }
    gnGLEnableVertexAttribs(kGNVertexAttribFlag_Position);
    return true;
}

void drawArrays(GLenum mode, const GNPoint* vertices, size_t count, const gnColor4F& drawColor) {
    if (!prepareDraw(drawColor, mode == GL_POINTS)) {
        return;
    }
    // With a stride of 0 the points must be tightly packed, which the static_assert guarantees.
    // The GL reads this memory during glDrawArrays, so the list must live until then. No buffer
    // may be bound to GL_ARRAY_BUFFER, or the address would be taken as an offset;
    // GNDrawNode::render unbinds its own for that reason.
    glVertexAttribPointer(kGNVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    ++g_uNumberOfDraws;
}

} // namespace

void gnDrawInit() {
    lazy_init();
}

// Drops the program but keeps the colour and point size. A later draw looks the program and its
// locations up again.
void gnDrawFree() {
    if (shader) {
        shader->release();
        shader = nullptr;
    }
    initialised = false;
}

void gnDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    color = {r, g, b, a};
}

// Maps bytes to 0..1, so 255 gives 1.0 and 51 gives 0.2.
void gnDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    color = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// The scale factor is applied here, not at drawing time, so a later change of scale needs a new
// call. Size 4 at a factor of 2 is stored as 8.
void gnPointSize(GLfloat size) {
    pointSize = size * GNDirector::sharedDirector()->getContentScaleFactor();
}

void gnDrawPoint(const GNPoint& point) {
    drawArrays(GL_POINTS, &point, 1, color);
}

void gnDrawPoints(const GNPoint* points, unsigned int numberOfPoints) {
    drawArrays(GL_POINTS, points, numberOfPoints, color);
}

void gnDrawLine(const GNPoint& origin, const GNPoint& destination) {
    const GNPoint vertices[2] = {origin, destination};
    drawArrays(GL_LINES, vertices, 2, color);
}

// Issues four separate line draws, which also adds 4 to the draw counter.
void gnDrawRect(const GNPoint& origin, const GNPoint& destination) {
    gnDrawLine(GNPoint(origin.x, origin.y), GNPoint(destination.x, origin.y));
    gnDrawLine(GNPoint(destination.x, origin.y), GNPoint(destination.x, destination.y));
    gnDrawLine(GNPoint(destination.x, destination.y), GNPoint(origin.x, destination.y));
    gnDrawLine(GNPoint(origin.x, destination.y), GNPoint(origin.x, origin.y));
}

// A loop joins the last point to the first by itself, so the caller need not repeat the first
// point.
void gnDrawPoly(const GNPoint* vertices, unsigned int numberOfPoints, bool closePolygon) {
    drawArrays(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numberOfPoints, color);
}

// The fan shares the first point among its triangles, so the outline should be convex and its
// points in order around it.
void gnDrawSolidPoly(const GNPoint* vertices, unsigned int numberOfPoints, gnColor4F fillColor) {
    drawArrays(GL_TRIANGLE_FAN, vertices, numberOfPoints, fillColor);
}

void gnDrawSolidRect(const GNPoint& origin, const GNPoint& destination, gnColor4F fillColor) {
    // Corners go round the rectangle, which lets the fan split it into two triangles along the
    // diagonal from origin to destination.
    const GNPoint vertices[4] = {GNPoint(origin.x, origin.y), GNPoint(destination.x, origin.y),
                                 GNPoint(destination.x, destination.y), GNPoint(origin.x, destination.y)};
    gnDrawSolidPoly(vertices, 4, fillColor);
}

void gnDrawCircle(const GNPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter) {
    gnDrawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f);
}

void gnDrawCircle(const GNPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter, float scaleX, float scaleY) {
    const std::vector<GNPoint> vertices =
        curve_points::circle(center, radius, angle, segments, drawLineToCenter, scaleX, scaleY);
    drawArrays(GL_LINE_STRIP, vertices.data(), vertices.size(), color);
}

void gnDrawQuadBezier(const GNPoint& origin, const GNPoint& control, const GNPoint& destination,
                      unsigned int segments) {
    const std::vector<GNPoint> vertices = curve_points::quadBezier(origin, control, destination, segments);
    drawArrays(GL_LINE_STRIP, vertices.data(), vertices.size(), color);
}

void gnDrawCubicBezier(const GNPoint& origin, const GNPoint& control1, const GNPoint& control2,
                       const GNPoint& destination, unsigned int segments) {
    const std::vector<GNPoint> vertices =
        curve_points::cubicBezier(origin, control1, control2, destination, segments);
    drawArrays(GL_LINE_STRIP, vertices.data(), vertices.size(), color);
}

void gnDrawCardinalSpline(GNPointArray* config, float tension, unsigned int segments) {
    // The spline divides by the number of points and looks up the last one.
    if (!gnCheck(config != nullptr && config->count() > 0, "gnDrawCardinalSpline: no control points")) {
        return;
    }
    const std::vector<GNPoint> vertices = curve_points::cardinalSpline(config, tension, segments);
    drawArrays(GL_LINE_STRIP, vertices.data(), vertices.size(), color);
}

// A Catmull-Rom spline is the cardinal spline with tension 0.5.
void gnDrawCatmullRom(GNPointArray* points, unsigned int segments) {
    gnDrawCardinalSpline(points, 0.5f, segments);
}

namespace curve_points {

// The angle is in radians and turns the starting point. Four segments give five rim points, the
// fifth repeating the first to close the strip, and then the centre if asked for, so the strip
// ends with a line inwards.
std::vector<GNPoint> circle(const GNPoint& center, float radius, float angle, unsigned int segments,
                            bool withCenter, float scaleX, float scaleY) {
    const float step = 6.2831855f / static_cast<float>(segments);
    std::vector<GNPoint> vertices(static_cast<size_t>(segments) + 2);
    for (size_t i = 0; i <= segments; ++i) {
        const float rads = static_cast<float>(i) * step + angle;
        vertices[i] =
            GNPoint(center.x + radius * std::cos(rads) * scaleX, center.y + radius * std::sin(rads) * scaleY);
    }
    vertices[static_cast<size_t>(segments) + 1] = center;
    if (!withCenter) {
        vertices.pop_back();
    }
    return vertices;
}

// Returns segments + 1 points weighted by u*u, 2*u*t and t*t; halfway, these are 0.25, 0.5 and
// 0.25. With no segments the loop and its division are skipped and the destination is the single
// point.
std::vector<GNPoint> quadBezier(const GNPoint& origin, const GNPoint& control, const GNPoint& destination,
                                unsigned int segments) {
    std::vector<GNPoint> vertices(static_cast<size_t>(segments) + 1);
    float t = 0.0f;
    for (size_t i = 0; i < segments; ++i) {
        const float u = 1.0f - t;
        vertices[i] = GNPoint(u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x,
                              u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y);
        t += 1.0f / static_cast<float>(segments);
    }
    // Written directly because t is a running sum whose rounding error could make the curve miss
    // its end.
    vertices[segments] = destination;
    return vertices;
}

// Works like quadBezier with four weights that add up to 1: at t = 0.5 they are 0.125, 0.375,
// 0.375 and 0.125.
std::vector<GNPoint> cubicBezier(const GNPoint& origin, const GNPoint& control1, const GNPoint& control2,
                                 const GNPoint& destination, unsigned int segments) {
    std::vector<GNPoint> vertices(static_cast<size_t>(segments) + 1);
    float t = 0.0f;
    for (size_t i = 0; i < segments; ++i) {
        const float u = 1.0f - t;
        const float a = std::pow(u, 3.0f);
        const float b = 3.0f * u * u * t;
        const float c = 3.0f * u * t * t;
        const float d = t * t * t;
        vertices[i] = GNPoint(a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                              a * origin.y + b * control1.y + c * control2.y + d * destination.y);
        t += 1.0f / static_cast<float>(segments);
    }
    vertices[segments] = destination;
    return vertices;
}

// Samples the whole spline at segments + 1 even steps, with dt running from 0 to exactly 1. With 4
// segments dt is 0, 0.25, 0.5, 0.75 and 1. A null or empty list gives no points.
std::vector<GNPoint> cardinalSpline(const GNPointArray* config, float tension, unsigned int segments) {
    if (!config || config->count() == 0) {
        return {};
    }
    const uint32_t count = config->count();
    // Each control point takes an equal share of the 0..1 range, so 5 points give 0.2. The count
    // must not be zero here.
    const float deltaT = 1.0f / static_cast<float>(count);
    std::vector<GNPoint> vertices(static_cast<size_t>(segments) + 1);
    for (size_t i = 0; i <= segments; ++i) {
        // 0 / 0 for no segments would make the index below undefined.
        const float dt = segments == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(segments);
        vertices[i] = gnCardinalSplinePoint(*config, deltaT, tension, dt);
    }
    return vertices;
}

} // namespace curve_points

} // namespace gannet
