/*
 * Implements comparison, rotation, hit tests and text parsing for points, sizes and rectangles.
 * Rectangle equality is built on point and size equality, which share one absolute tolerance. Text
 * passes through two steps: a brace pair is split into two fields, then each field becomes a
 * float; the rectangle parser first cuts its text into two such pairs. Failed parses yield the
 * zero value, so a caller cannot tell them from text that spells zeros.
 */
#include "gannet/base/GNGeometry.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNPointExtension.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace gannet {

namespace {

// The tolerance is absolute: from 1 upwards neighbouring floats lie at least FLT_EPSILON apart, so
// the strict test amounts to exact equality there. Two equal infinities differ by not-a-number and
// compare as different.
bool differsLessThanEpsilon(float a, float b) {
    return std::fabs(a - b) < FLT_EPSILON;
}

// Reads one number field like strtod. A value a float cannot hold makes the text malformed: narrowing
// it would be undefined.
bool parseFloatField(std::string_view field, float* value) {
    std::string text(field);
    // strtod sets errno on a range error but does not reset it, so a stale ERANGE could reject an
    // infinity spelled out in the text. With it cleared, 1e400 is refused while "inf" passes.
    errno = 0;
    double number = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && std::fabs(number) == HUGE_VAL) {
        return false;
    }
    // Up to half a unit in the last place above FLT_MAX still rounds to it (a printed FLT_MAX does).
    const double firstBeyondFloat = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    if (std::isfinite(number) && std::fabs(number) >= firstBeyondFloat) {
        return false;
    }
    // 3.4028235e38 lands here: slightly above FLT_MAX but below the limit, so it is clamped. 1e39
    // has already been refused.
    if (std::isfinite(number) && std::fabs(number) > FLT_MAX) {
        *value = number < 0 ? -FLT_MAX : FLT_MAX;
    } else {
        *value = static_cast<float>(number);
    }
    return true;
}

// Splits "{a,b}" into its two non-empty fields; text after the closing brace is ignored.
bool splitBraceText(std::string_view text, std::string_view* first, std::string_view* second) {
    if (text.empty()) {
        return false;
    }
    size_t open = text.find('{');
    size_t close = text.find('}');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return false;
    }
    std::string_view inner = text.substr(open + 1, close - open - 1);
    // "{{1,2}" leaves an opening brace inside the span and is refused here.
    if (inner.empty() || inner.find_first_of("{}") != std::string_view::npos) {
        return false;
    }
    size_t comma = inner.find(',');
    if (comma == std::string_view::npos || inner.find(',', comma + 1) != std::string_view::npos) {
        return false;
    }
    *first = inner.substr(0, comma);
    *second = inner.substr(comma + 1);
    return !first->empty() && !second->empty();
}

bool parsePair(std::string_view text, float* first, float* second) {
    std::string_view firstField;
    std::string_view secondField;
    // Evaluation stops at the first failure, so first may already be written when this gives
    // false; callers then discard the whole value.
    return splitBraceText(text, &firstField, &secondField) && parseFloatField(firstField, first) &&
           parseFloatField(secondField, second);
}

} // namespace

GNPoint& GNPoint::operator=(const GNSize& size) {
    x = size.width;
    y = size.height;
    return *this;
}

GNPoint GNPoint::operator/(float divisor) const {
    GNAssert(divisor != 0.0f, "GNPoint division by 0.");
    return GNPoint(x / divisor, y / divisor);
}

bool GNPoint::equals(const GNPoint& target) const {
    return differsLessThanEpsilon(x, target.x) && differsLessThanEpsilon(y, target.y);
}

bool GNPoint::fuzzyEquals(const GNPoint& target, float variance) const {
    return x - variance <= target.x && target.x <= x + variance && y - variance <= target.y &&
           target.y <= y + variance;
}

float GNPoint::getAngle(const GNPoint& other) const {
    GNPoint a = gnpNormalize(*this);
    GNPoint b = gnpNormalize(other);
    // The cross product carries the sign: from (1,0) to (0,1) cross is 1 and dot is 0, giving
    // pi/2; swapped, the result is -pi/2. A zero vector counts as (1,0).
    float angle = std::atan2(gnpCross(a, b), gnpDot(a, b));
    if (std::fabs(angle) < FLT_EPSILON) {
        return 0.0f;
    }
    return angle;
}

// Rotates the offset from the pivot, then adds the pivot back: (3,1) about (1,1) by pi/2 has
// offset (2,0) and lands at about (1,3).
GNPoint GNPoint::rotateByAngle(const GNPoint& pivot, float angle) const {
    float sine = std::sin(angle);
    float cosine = std::cos(angle);
    float dx = x - pivot.x;
    float dy = y - pivot.y;
    return GNPoint(pivot.x + dx * cosine - dy * sine, pivot.y + dy * cosine + dx * sine);
}

GNSize& GNSize::operator=(const GNPoint& point) {
    width = point.x;
    height = point.y;
    return *this;
}

GNSize GNSize::operator/(float divisor) const {
    GNAssert(divisor != 0.0f, "GNSize division by 0.");
    return GNSize(width / divisor, height / divisor);
}

bool GNSize::equals(const GNSize& target) const {
    return differsLessThanEpsilon(width, target.width) && differsLessThanEpsilon(height, target.height);
}

bool GNRect::equals(const GNRect& rect) const {
    return origin.equals(rect.origin) && size.equals(rect.size);
}

float GNRect::getMidX() const {
    // The double literal makes the halving and the sum run in double, so the result is rounded to
    // float once.
    return static_cast<float>(origin.x + size.width / 2.0);
}

float GNRect::getMidY() const {
    return static_cast<float>(origin.y + size.height / 2.0);
}

bool GNRect::containsPoint(const GNPoint& point) const {
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool GNRect::intersectsRect(const GNRect& rect) const {
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

GNPoint GNPointFromString(const char* text) {
    GNPoint point;
    // The null test must come first, because building a string_view from null is undefined.
    if (!text || !parsePair(text, &point.x, &point.y)) {
        return GNPointZero;
    }
    return point;
}

GNSize GNSizeFromString(const char* text) {
    GNSize size;
    if (!text || !parsePair(text, &size.width, &size.height)) {
        return GNSizeZero;
    }
    return size;
}

GNRect GNRectFromString(const char* text) {
    if (!text) {
        return GNRectZero;
    }
    std::string_view content(text);
    size_t open = content.find('{');
    size_t close = content.find('}');
    // Moves close from the first to the third closing brace, which ends the outer pair. In
    // "{{1,2},{3,4}}" it goes 5, 11, 12, and the text between the outer braces is "{1,2},{3,4}".
    for (int more = 0; more < 2 && close != std::string_view::npos; ++more) {
        close = content.find('}', close + 1);
    }
    // A third closing brace before the opening one would give a negative span.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return GNRectZero;
    }
    content = content.substr(open + 1, close - open - 1);

    size_t pointEnd = content.find('}');
    if (pointEnd == std::string_view::npos) {
        return GNRectZero;
    }
    // Searching from the end of the point skips the comma inside it and finds the one between the
    // two pairs.
    size_t comma = content.find(',', pointEnd);
    if (comma == std::string_view::npos) {
        return GNRectZero;
    }
    GNRect rect;
    if (!parsePair(content.substr(0, comma), &rect.origin.x, &rect.origin.y) ||
        !parsePair(content.substr(comma + 1), &rect.size.width, &rect.size.height)) {
        return GNRectZero;
    }
    return rect;
}

} // namespace gannet
