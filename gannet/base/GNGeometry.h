#pragma once

// Points, sizes and rectangles in points (32-bit floats), passed by value, and the brace-text parsers
// that read them from property-list sprite sheets.

#include <type_traits>

namespace gannet {

class GNSize;

class GNPoint {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr GNPoint() = default;
    constexpr GNPoint(float xValue, float yValue) : x(xValue), y(yValue) {}
    constexpr GNPoint(const GNPoint& other) = default;
    explicit GNPoint(const GNSize& size);

    GNPoint& operator=(const GNPoint& other) = default;
    GNPoint& operator=(const GNSize& size);

    void setPoint(float xValue, float yValue) {
        x = xValue;
        y = yValue;
    }

    GNPoint operator+(const GNPoint& right) const { return GNPoint(x + right.x, y + right.y); }
    GNPoint operator-(const GNPoint& right) const { return GNPoint(x - right.x, y - right.y); }
    GNPoint operator-() const { return GNPoint(-x, -y); }
    GNPoint operator*(float scale) const { return GNPoint(x * scale, y * scale); }
    // A zero divisor is reported and still divided, giving infinities or not-a-number.
    GNPoint operator/(float divisor) const;

    bool equals(const GNPoint& target) const;
    bool fuzzyEquals(const GNPoint& target, float variance) const;

    // Signed angle in radians from this vector to the other.
    float getAngle(const GNPoint& other) const;
    // Counter-clockwise for a positive angle in radians.
    GNPoint rotateByAngle(const GNPoint& pivot, float angle) const;
};

class GNSize {
public:
    float width = 0.0f;
    float height = 0.0f;

    constexpr GNSize() = default;
    constexpr GNSize(float widthValue, float heightValue) : width(widthValue), height(heightValue) {}
    constexpr GNSize(const GNSize& other) = default;
    explicit GNSize(const GNPoint& point) : width(point.x), height(point.y) {}

    GNSize& operator=(const GNSize& other) = default;
    GNSize& operator=(const GNPoint& point);

    void setSize(float widthValue, float heightValue) {
        width = widthValue;
        height = heightValue;
    }

    GNSize operator+(const GNSize& right) const { return GNSize(width + right.width, height + right.height); }
    GNSize operator-(const GNSize& right) const { return GNSize(width - right.width, height - right.height); }
    GNSize operator*(float scale) const { return GNSize(width * scale, height * scale); }
    // A zero divisor is reported and still divided, giving infinities or not-a-number.
    GNSize operator/(float divisor) const;

    bool equals(const GNSize& target) const;
};

// A negative width or height is kept as it is; min and max are then origin and origin plus size.
class GNRect {
public:
    GNPoint origin;
    GNSize size;

    constexpr GNRect() = default;
    constexpr GNRect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr GNRect(const GNRect& other) = default;

    GNRect& operator=(const GNRect& other) = default;

    void setRect(float x, float y, float width, float height) {
        origin.setPoint(x, y);
        size.setSize(width, height);
    }

    bool equals(const GNRect& rect) const;

    float getMinX() const { return origin.x; }
    float getMidX() const;
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const;
    float getMaxY() const { return origin.y + size.height; }

    // Every edge belongs to the rectangle.
    bool containsPoint(const GNPoint& point) const;
    // Rectangles that only touch along an edge or at a corner intersect.
    bool intersectsRect(const GNRect& rect) const;
};

// Passed by value in every frame; copying must stay a plain memory copy.
static_assert(std::is_trivially_copyable_v<GNPoint> && sizeof(GNPoint) == 8);
static_assert(std::is_trivially_copyable_v<GNSize> && sizeof(GNSize) == 8);
static_assert(std::is_trivially_copyable_v<GNRect> && sizeof(GNRect) == 16);

inline GNPoint::GNPoint(const GNSize& size) : x(size.width), y(size.height) {}

inline constexpr GNPoint GNPointZero{0.0f, 0.0f};
inline constexpr GNSize GNSizeZero{0.0f, 0.0f};
inline constexpr GNRect GNRectZero{0.0f, 0.0f, 0.0f, 0.0f};

inline constexpr GNPoint gnp(float x, float y) {
    return GNPoint(x, y);
}
inline constexpr GNPoint GNPointMake(float x, float y) {
    return GNPoint(x, y);
}
inline constexpr GNSize GNSizeMake(float width, float height) {
    return GNSize(width, height);
}
inline constexpr GNRect GNRectMake(float x, float y, float width, float height) {
    return GNRect(x, y, width, height);
}

// "{x,y}"; GNPointZero for a null or malformed text.
GNPoint GNPointFromString(const char* text);
// "{w,h}"; GNSizeZero for a null or malformed text.
GNSize GNSizeFromString(const char* text);
// "{{x,y},{w,h}}"; GNRectZero for a null or malformed text.
GNRect GNRectFromString(const char* text);

} // namespace gannet
