/*
 * Builds and combines 4x4 matrices for column vectors, stored column by column, so a translation
 * sits in mat[12] to mat[14]. Builders fill a matrix the caller owns and return it; the inverse
 * and the perspective projection return null when there is no result and then leave the output as
 * it was. The product copies its inputs, which lets the look-at builder and the matrix stacks
 * multiply in place. Other functions read a finished matrix back: its axes, its rotation, or the
 * planes that bound its view volume.
 */
#include "gannet/support/mxMat4.h"

#include "gannet/support/mxMat3.h"
#include "gannet/support/mxPlane.h"
#include "gannet/support/mxQuaternion.h"
#include "gannet/support/mxVec3.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace gannet {

namespace {

const mxMat4 identityMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// The inverse works by row and column through this, so the storage order is dealt with in one
// place.
mxScalar& element(mxMat4& m, int row, int column) {
    return m.mat[row + 4 * column];
}

} // namespace

mxMat4* mxMat4Fill(mxMat4* out, const mxScalar* values) {
    std::memmove(out->mat, values, sizeof(out->mat));
    return out;
}

mxMat4* mxMat4Identity(mxMat4* out) {
    *out = identityMatrix;
    return out;
}

mxMat4* mxMat4Assign(mxMat4* out, const mxMat4* in) {
    if (out != in) {
        *out = *in;
    }
    return out;
}

bool mxMat4IsIdentity(const mxMat4* m) {
    // Compares bytes, so -0.0 counts as different from 0: mxMat4RotationX with angle 0 stores -0.0
    // in mat[9] and fails this test.
    return std::memcmp(m->mat, identityMatrix.mat, sizeof(m->mat)) == 0;
}

// out must not be in: mat[1] would be overwritten before mat[4] is filled from it.
mxMat4* mxMat4Transpose(mxMat4* out, const mxMat4* in) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out->mat[4 * i + j] = in->mat[4 * j + i];
        }
    }
    return out;
}

mxMat4* mxMat4Multiply(mxMat4* out, const mxMat4* a, const mxMat4* b) {
    // Local copies let the stack's top be both an input and the output.
    const mxMat4 left = *a;
    const mxMat4 right = *b;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            mxScalar sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += left.mat[i + 4 * k] * right.mat[k + 4 * j];
            }
            out->mat[i + 4 * j] = sum;
        }
    }
    return out;
}

// Uses mxAlmostEqual for each element, unlike the byte comparison in mxMat4IsIdentity.
bool mxMat4AreEqual(const mxMat4* a, const mxMat4* b) {
    for (int k = 0; k < 16; ++k) {
        if (!mxAlmostEqual(a->mat[k], b->mat[k])) {
            return false;
        }
    }
    return true;
}

mxMat4* mxMat4Inverse(mxMat4* out, const mxMat4* in) {
    // Gauss-Jordan elimination with full pivoting on a copy, so a singular input leaves out untouched.
    mxMat4 a = *in;
    // Marks the columns that have had their pivot. The pivot is moved onto the diagonal, so the
    // row of the same number is finished too, and one array serves both.
    bool columnUsed[4] = {false, false, false, false};
    int pivotRows[4];
    int pivotColumns[4];
    for (int step = 0; step < 4; ++step) {
        // Start on an unused diagonal element so that a matrix of NaNs still picks a valid pivot slot.
        int pivotRow = 0;
        while (columnUsed[pivotRow]) {
            ++pivotRow;
        }
        int pivotColumn = pivotRow;
        mxScalar largest = 0.0f;
        for (int row = 0; row < 4; ++row) {
            if (columnUsed[row]) {
                continue;
            }
            for (int column = 0; column < 4; ++column) {
                // Searches the unfinished rows and columns for the largest absolute value, as
                // dividing by a small pivot would magnify rounding errors. A comparison with NaN
                // is false, so NaNs are passed over.
                if (!columnUsed[column] && std::fabs(element(a, row, column)) >= largest) {
                    largest = std::fabs(element(a, row, column));
                    pivotRow = row;
                    pivotColumn = column;
                }
            }
        }
        columnUsed[pivotColumn] = true;
        // The row swap brings the pivot onto the diagonal. Each swap is recorded, because the
        // result has to be put back in order at the end.
        if (pivotRow != pivotColumn) {
            for (int column = 0; column < 4; ++column) {
                std::swap(element(a, pivotRow, column), element(a, pivotColumn, column));
            }
        }
        pivotRows[step] = pivotRow;
        pivotColumns[step] = pivotColumn;
        // The largest remaining element is 0, so the matrix is singular. The test is exact: a
        // nearly singular matrix goes on and gives very large values.
        if (element(a, pivotColumn, pivotColumn) == 0.0f) {
            return nullptr;
        }
        mxScalar inversePivot = 1.0f / element(a, pivotColumn, pivotColumn);
        // The inverse grows in the same storage as the input. Setting the slot to 1 before the row
        // is scaled leaves the reciprocal in it: a pivot of 4 ends as 0.25.
        element(a, pivotColumn, pivotColumn) = 1.0f;
        for (int column = 0; column < 4; ++column) {
            element(a, pivotColumn, column) *= inversePivot;
        }
        for (int row = 0; row < 4; ++row) {
            if (row == pivotColumn) {
                continue;
            }
            // The factor is saved and its slot cleared first, so the subtraction leaves in that
            // slot the inverse's element instead of a plain 0.
            mxScalar factor = element(a, row, pivotColumn);
            element(a, row, pivotColumn) = 0.0f;
            for (int column = 0; column < 4; ++column) {
                element(a, row, column) -= element(a, pivotColumn, column) * factor;
            }
        }
    }
    // Swapping rows of the input amounts to swapping columns of the inverse. The swaps are undone
    // last to first, since later ones were made on top of earlier ones.
    for (int step = 3; step >= 0; --step) {
        if (pivotRows[step] != pivotColumns[step]) {
            for (int row = 0; row < 4; ++row) {
                std::swap(element(a, row, pivotRows[step]), element(a, row, pivotColumns[step]));
            }
        }
    }
    *out = a;
    return out;
}

mxMat4* mxMat4Translation(mxMat4* out, mxScalar x, mxScalar y, mxScalar z) {
    mxMat4Identity(out);
    out->mat[12] = x;
    out->mat[13] = y;
    out->mat[14] = z;
    return out;
}

// mat[15] stays 1 so that the w of a point is not scaled.
mxMat4* mxMat4Scaling(mxMat4* out, mxScalar x, mxScalar y, mxScalar z) {
    std::memset(out->mat, 0, sizeof(out->mat));
    out->mat[0] = x;
    out->mat[5] = y;
    out->mat[10] = z;
    out->mat[15] = 1.0f;
    return out;
}

// A quarter turn takes the y axis to the z axis.
mxMat4* mxMat4RotationX(mxMat4* out, mxScalar radians) {
    mxMat4Identity(out);
    out->mat[5] = std::cos(radians);
    out->mat[6] = std::sin(radians);
    out->mat[9] = -std::sin(radians);
    out->mat[10] = std::cos(radians);
    return out;
}

// A quarter turn takes the z axis to the x axis.
mxMat4* mxMat4RotationY(mxMat4* out, mxScalar radians) {
    mxMat4Identity(out);
    out->mat[0] = std::cos(radians);
    out->mat[2] = -std::sin(radians);
    out->mat[8] = std::sin(radians);
    out->mat[10] = std::cos(radians);
    return out;
}

// A quarter turn takes the x axis to the y axis, the same way round as mxMat3Rotation.
mxMat4* mxMat4RotationZ(mxMat4* out, mxScalar radians) {
    mxMat4Identity(out);
    out->mat[0] = std::cos(radians);
    out->mat[1] = std::sin(radians);
    out->mat[4] = -std::sin(radians);
    out->mat[5] = std::cos(radians);
    return out;
}

mxMat4* mxMat4RotationAxisAngle(mxMat4* out, const mxVec3* axis, mxScalar radians) {
    mxVec3 unit;
    // The formula below holds for a unit axis. The result goes into a local, so the caller's axis
    // is not changed.
    mxVec3Normalize(&unit, axis);
    mxScalar c = std::cos(radians);
    mxScalar s = std::sin(radians);
    mxScalar t = 1.0f - c;
    mxScalar x = unit.x;
    mxScalar y = unit.y;
    mxScalar z = unit.z;
    std::memset(out->mat, 0, sizeof(out->mat));
    out->mat[0] = c + t * x * x;
    out->mat[1] = t * x * y + s * z;
    out->mat[2] = t * x * z - s * y;
    out->mat[4] = t * x * y - s * z;
    out->mat[5] = c + t * y * y;
    out->mat[6] = t * y * z + s * x;
    out->mat[8] = t * x * z + s * y;
    out->mat[9] = t * y * z - s * x;
    out->mat[10] = c + t * z * z;
    out->mat[15] = 1.0f;
    return out;
}

mxMat4* mxMat4RotationPitchYawRoll(mxMat4* out, mxScalar pitch, mxScalar yaw, mxScalar roll) {
    // The local names do not follow the parameters: cr and sr come from pitch (about x), cp and sp
    // from yaw (about y), cy and sy from roll (about z). Products are formed in double and rounded
    // once, on storing.
    double cr = std::cos(double(pitch));
    double sr = std::sin(double(pitch));
    double cp = std::cos(double(yaw));
    double sp = std::sin(double(yaw));
    double cy = std::cos(double(roll));
    double sy = std::sin(double(roll));
    mxScalar* m = out->mat;
    m[0] = mxScalar(cp * cy);
    m[4] = mxScalar(cp * sy);
    m[8] = mxScalar(-sp);
    m[1] = mxScalar(sr * sp * cy - cr * sy);
    m[5] = mxScalar(sr * sp * sy + cr * cy);
    m[9] = mxScalar(sr * cp);
    m[2] = mxScalar(cr * sp * cy + sr * sy);
    m[6] = mxScalar(cr * sp * sy - sr * cy);
    m[10] = mxScalar(cr * cp);
    m[3] = m[7] = m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
    return out;
}

mxMat4* mxMat4RotationQuaternion(mxMat4* out, const mxQuaternion* q) {
    mxScalar x = q->x;
    mxScalar y = q->y;
    mxScalar z = q->z;
    mxScalar w = q->w;
    std::memset(out->mat, 0, sizeof(out->mat));
    // Assumes a quaternion of length 1. With x and y 0 and z and w both about 0.7071, mat[0] is 0
    // and mat[1] is 1: a quarter turn that takes x to y.
    out->mat[0] = 1.0f - 2.0f * (y * y + z * z);
    out->mat[1] = 2.0f * (x * y + z * w);
    out->mat[2] = 2.0f * (x * z - y * w);
    out->mat[4] = 2.0f * (x * y - z * w);
    out->mat[5] = 1.0f - 2.0f * (x * x + z * z);
    out->mat[6] = 2.0f * (z * y + x * w);
    out->mat[8] = 2.0f * (x * z + y * w);
    out->mat[9] = 2.0f * (y * z - x * w);
    out->mat[10] = 1.0f - 2.0f * (x * x + y * y);
    out->mat[15] = 1.0f;
    return out;
}

mxMat4* mxMat4RotationTranslation(mxMat4* out, const mxMat3* rotation, const mxVec3* translation) {
    const mxMat3 r = *rotation;
    const mxVec3 t = *translation;
    mxScalar* m = out->mat;
    // The nine rotation values keep their column order, but each column gains a fourth element, so
    // indices shift: r.mat[3] goes to m[4] and r.mat[6] to m[8].
    m[0] = r.mat[0];
    m[1] = r.mat[1];
    m[2] = r.mat[2];
    m[3] = 0.0f;
    m[4] = r.mat[3];
    m[5] = r.mat[4];
    m[6] = r.mat[5];
    m[7] = 0.0f;
    m[8] = r.mat[6];
    m[9] = r.mat[7];
    m[10] = r.mat[8];
    m[11] = 0.0f;
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    m[15] = 1.0f;
    return out;
}

mxMat4* mxMat4PerspectiveProjection(mxMat4* out, mxScalar fovY, mxScalar aspect, mxScalar zNear,
                                    mxScalar zFar) {
    // fovY is the full vertical angle in degrees; the formula needs half of it in radians.
    mxScalar r = (fovY / 2.0f) * mxPIOver180;
    mxScalar deltaZ = zFar - zNear;
    double s = std::sin(double(r));
    // These three would each lead to a division by 0 below. The test comes before the first write
    // to out.
    if (deltaZ == 0.0f || s == 0.0 || aspect == 0.0f) {
        return nullptr;
    }
    mxScalar cotangent = mxScalar(std::cos(double(r)) / s);
    mxMat4Identity(out);
    out->mat[0] = cotangent / aspect;
    out->mat[5] = cotangent;
    // Maps z = -zNear to -1 and z = -zFar to 1 after the division by w, which mat[11] makes equal
    // to -z. With planes at 1 and 3, mat[10] is -2 and mat[14] is -3: z = -1 gives -1 / 1 and z =
    // -3 gives 3 / 3.
    out->mat[10] = -(zFar + zNear) / deltaZ;
    out->mat[11] = -1.0f;
    out->mat[14] = -2.0f * zNear * zFar / deltaZ;
    out->mat[15] = 0.0f;
    return out;
}

mxMat4* mxMat4OrthographicProjection(mxMat4* out, mxScalar left, mxScalar right, mxScalar bottom,
                                     mxScalar top, mxScalar nearVal, mxScalar farVal) {
    // Maps each range onto -1 to 1. With left 0 and right 480, mat[0] is 2/480 and mat[12] is -1,
    // so x = 0 lands on -1 and x = 480 on 1. The two bounds of a pair must differ, since their
    // difference is the divisor.
    mxMat4Identity(out);
    out->mat[0] = 2.0f / (right - left);
    out->mat[5] = 2.0f / (top - bottom);
    out->mat[10] = -2.0f / (farVal - nearVal);
    out->mat[12] = -((right + left) / (right - left));
    out->mat[13] = -((top + bottom) / (top - bottom));
    out->mat[14] = -((farVal + nearVal) / (farVal - nearVal));
    return out;
}

mxMat4* mxMat4LookAt(mxMat4* out, const mxVec3* eye, const mxVec3* center, const mxVec3* up) {
    mxVec3 f;
    // f points from the eye to the centre, so the two must not coincide. up must not be parallel
    // to f either, or the cross product for s is zero and gives no sideways direction.
    mxVec3Normalize(&f, mxVec3Subtract(&f, center, eye));
    mxVec3 upUnit;
    mxVec3Normalize(&upUnit, up);
    mxVec3 s;
    mxVec3Normalize(&s, mxVec3Cross(&s, &f, &upUnit));
    mxVec3 u;
    // s and f are perpendicular unit vectors, so u has length 1 without normalising.
    mxVec3Cross(&u, &s, &f);
    mxVec3 eyeCopy = *eye;

    mxMat4Identity(out);
    // s, u and -f become the rows, which turns the viewing direction onto -z. An eye at (0, 0, 5)
    // looking at the origin with y up gives no turn at all, just a move by -5 along z.
    out->mat[0] = s.x;
    out->mat[4] = s.y;
    out->mat[8] = s.z;
    out->mat[1] = u.x;
    out->mat[5] = u.y;
    out->mat[9] = u.z;
    out->mat[2] = -f.x;
    out->mat[6] = -f.y;
    out->mat[10] = -f.z;
    mxMat4 translation;
    mxMat4Translation(&translation, -eyeCopy.x, -eyeCopy.y, -eyeCopy.z);
    // The translation is on the right, so it applies first: the eye moves to the origin, and then
    // the scene is turned around it.
    return mxMat4Multiply(out, out, &translation);
}

// Reads column 1, the direction the matrix gives to the y axis; normalising removes any scale.
mxVec3* mxMat4GetUpVec3(mxVec3* out, const mxMat4* m) {
    mxVec3 v = {m->mat[4], m->mat[5], m->mat[6]};
    return mxVec3Normalize(out, &v);
}

mxVec3* mxMat4GetRightVec3(mxVec3* out, const mxMat4* m) {
    mxVec3 v = {m->mat[0], m->mat[1], m->mat[2]};
    return mxVec3Normalize(out, &v);
}

// Reads column 2, the direction given to the +z axis, without changing its sign.
mxVec3* mxMat4GetForwardVec3(mxVec3* out, const mxMat4* m) {
    mxVec3 v = {m->mat[8], m->mat[9], m->mat[10]};
    return mxVec3Normalize(out, &v);
}

// Leaves out the last row and column. Any scale in m stays in the result.
mxMat3* mxMat4ExtractRotation(mxMat3* out, const mxMat4* m) {
    const mxScalar* e = m->mat;
    const mxScalar values[9] = {e[0], e[1], e[2], e[4], e[5], e[6], e[8], e[9], e[10]};
    return mxMat3Fill(out, values);
}

// m should hold a rotation without scale, because the 3x3 part is handed on as it is.
mxVec3* mxMat4RotationToAxisAngle(mxVec3* axis, mxScalar* radians, const mxMat4* m) {
    mxMat3 rotation;
    mxMat4ExtractRotation(&rotation, m);
    return mxMat3RotationToAxisAngle(axis, radians, &rotation);
}

mxPlane* mxMat4ExtractPlane(mxPlane* out, const mxMat4* m, int index) {
    const mxScalar* e = m->mat;
    // Each plane is the last row plus or minus one of the other rows.
    int row = -1;
    mxScalar sign = 1.0f;
    // A point is inside when -w <= x <= w, and likewise for y and z. The left side, w + x >= 0, is
    // the last row plus row 0; the right side, w - x >= 0, is the last row minus it. For the
    // identity, left gives a = 1 and d = 1, the plane x = -1.
    switch (index) {
    case KM_PLANE_LEFT:
        row = 0;
        break;
    case KM_PLANE_RIGHT:
        row = 0;
        sign = -1.0f;
        break;
    case KM_PLANE_BOTTOM:
        row = 1;
        break;
    case KM_PLANE_TOP:
        row = 1;
        sign = -1.0f;
        break;
    case KM_PLANE_NEAR:
        row = 2;
        break;
    case KM_PLANE_FAR:
        row = 2;
        sign = -1.0f;
        break;
    default:
        break;
    }
    if (row >= 0) {
        out->a = e[3] + sign * e[row];
        out->b = e[7] + sign * e[row + 4];
        out->c = e[11] + sign * e[row + 8];
        out->d = e[15] + sign * e[row + 12];
    }
    // Dividing all four values by the normal's length makes a * x + b * y + c * z + d a true
    // distance from the plane. With an index that matches no plane, this rescales what out already
    // held.
    mxScalar length = std::sqrt(out->a * out->a + out->b * out->b + out->c * out->c);
    out->a /= length;
    out->b /= length;
    out->c /= length;
    out->d /= length;
    return out;
}

} // namespace gannet
