#pragma once

// Immediate-mode drawing of untextured points, lines, polygons and curves inside a node's draw, in the
// current model-view space, with one shared program, a current colour and a current point size. Each call
// is one GL draw call from client memory.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNTypes.h"

#include <GLES2/gl2.h>

#include <vector>

namespace gannet {

class GNPointArray;

// Every primitive initialises on first use; calling this is only needed to do it early.
void gnDrawInit();
// Releases the shared program; the next primitive initialises again. The director's purge calls it.
void gnDrawFree();

void gnDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void gnDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
// In points: the director's content scale factor turns it into pixels.
void gnPointSize(GLfloat pointSize);

void gnDrawPoint(const GNPoint& point);
void gnDrawPoints(const GNPoint* points, unsigned int numberOfPoints);
void gnDrawLine(const GNPoint& origin, const GNPoint& destination);
void gnDrawRect(const GNPoint& origin, const GNPoint& destination);
void gnDrawPoly(const GNPoint* vertices, unsigned int numberOfPoints, bool closePolygon);
// Filled with the given colour, not the current one.
void gnDrawSolidPoly(const GNPoint* vertices, unsigned int numberOfPoints, gnColor4F color);
void gnDrawSolidRect(const GNPoint& origin, const GNPoint& destination, gnColor4F color);
void gnDrawCircle(const GNPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter);
void gnDrawCircle(const GNPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter, float scaleX, float scaleY);
void gnDrawQuadBezier(const GNPoint& origin, const GNPoint& control, const GNPoint& destination,
                      unsigned int segments);
void gnDrawCubicBezier(const GNPoint& origin, const GNPoint& control1, const GNPoint& control2,
                       const GNPoint& destination, unsigned int segments);
// The array needs at least one point; without one nothing is drawn.
void gnDrawCardinalSpline(GNPointArray* config, float tension, unsigned int segments);
void gnDrawCatmullRom(GNPointArray* points, unsigned int segments);

// The line strips the curve primitives draw, so their shapes can be checked without a GL.
namespace curve_points {

// segments + 1 points, plus the centre at the end when withCenter.
std::vector<GNPoint> circle(const GNPoint& center, float radius, float angle, unsigned int segments,
                            bool withCenter, float scaleX, float scaleY);
std::vector<GNPoint> quadBezier(const GNPoint& origin, const GNPoint& control, const GNPoint& destination,
                                unsigned int segments);
std::vector<GNPoint> cubicBezier(const GNPoint& origin, const GNPoint& control1, const GNPoint& control2,
                                 const GNPoint& destination, unsigned int segments);
// Empty for a null or empty array.
std::vector<GNPoint> cardinalSpline(const GNPointArray* config, float tension, unsigned int segments);

} // namespace curve_points

} // namespace gannet
