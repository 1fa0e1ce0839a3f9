/*
 * Holds the longer bodies behind the value types: colour text, integer rectangle set operations,
 * rotations and affine matrices. Rotations start as axis-angle quaternions, are chained by the
 * quaternion product and are either applied to vectors directly or baked into a matrix by TRS.
 * Euler, EulerAngles and TRS rely on the same product convention, so a sign or order changed in
 * one has to be changed in the others. Each function works on its arguments alone and keeps no
 * state between calls.
 */
#include "engine/math/Math.h"

#include "engine/text/Ascii.h"

#include <cstdio>

namespace engine {

// The parts are collected first and out is written only after the last digit pair passes. Alpha
// starts at 1, so "#FF8000" gives about (1, 0.502, 0, 1).
bool Color::TryParseHtml(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int hi = text::HexDigitValue(text[i]), lo = text::HexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        parts[k] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// Goes through Color32, so components are clamped and rounded. Alpha is dropped and no '#' is
// written, so TryParseHtml needs one put in front.
std::string Color::ToHtmlRGB() const {
    Color32 c = Color32::FromColor(*this);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

RectInt RectInt::Union(const RectInt& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that merely touch give x1 == x0 or y1 == y0 and count as no overlap, which returns
// the all-zero rectangle. {0,0,4,4} with {2,1,5,2} gives {2,1,2,2}.
RectInt RectInt::Intersect(const RectInt& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The half angle is needed because applying a quaternion to a vector uses it twice. 90 degrees
// about Y gives about (0, 0.707, 0, 0.707).
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    Quaternion qx = AngleAxis(d.x, {1, 0, 0});
    Quaternion qy = AngleAxis(d.y, {0, 1, 0});
    Quaternion qz = AngleAxis(d.z, {0, 0, 1});
    return qy * qx * qz;
}

// Not commutative: (a * b) * v equals a * (b * v), so the right operand turns the vector first.
Quaternion Quaternion::operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
}

// Short form of q * v * inverse(q), valid for unit quaternions only. 90 degrees about Y takes
// (0,0,1) to (1,0,0).
Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * w + Vector3::Cross(u, t);
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Y * X * Z.
    float sinX = 2.f * (w * x - y * z);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sinX = math::Clamp(sinX, -1.f, 1.f);
    float ex, ey, ez;
    // Within about a quarter degree of straight up or down, Y and Z turn about the same axis. The
    // whole turn is given to Y and Z is set to 0.
    if (std::fabs(sinX) > 0.99999f) {
        ex = std::copysign(90.f, sinX);
        ey = std::atan2(2.f * (w * y - x * z), 1.f - 2.f * (y * y + z * z)) * kRad2Deg;
        ez = 0.f;
    } else {
        ex = std::asin(sinX) * kRad2Deg;
        ey = std::atan2(2.f * (w * y + x * z), 1.f - 2.f * (x * x + y * y)) * kRad2Deg;
        ez = std::atan2(2.f * (w * z + x * y), 1.f - 2.f * (x * x + z * z)) * kRad2Deg;
    }
    // Noise just below zero, such as -0.00005, would wrap to almost 360; it is reported as 0
    // instead.
    auto snap = [](float a) {
        float r = math::Repeat360(a);
        return std::fabs(r - 360.f) < 1e-4f ? 0.f : r;
    };
    return {snap(ex), snap(ey), snap(ez)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() < 1e-10f) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // Forward is parallel to up, so their cross product vanishes; X serves as the right axis.
    if (r.SqrMagnitude() < 1e-10f) r = {1, 0, 0};
    Vector3 u = Vector3::Cross(f, r);
    float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times the component it takes from the square root. Choosing a
    // large one keeps the divisor away from zero: a half turn about Y has trace -1 and takes the
    // m11 branch with s = 4.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

// Scales first, then rotates, then translates: each rotation column is multiplied by its own axis
// scale. The bottom row keeps the 0, 0, 0, 1 of a default matrix.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.At(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    r.At(1, 0) = (2 * (xy + wz)) * s.x;
    r.At(2, 0) = (2 * (xz - wy)) * s.x;
    r.At(0, 1) = (2 * (xy - wz)) * s.y;
    r.At(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    r.At(2, 1) = (2 * (yz + wx)) * s.y;
    r.At(0, 2) = (2 * (xz + wy)) * s.z;
    r.At(1, 2) = (2 * (yz - wx)) * s.z;
    r.At(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += At(row, k) * o.At(k, col);
            r.At(row, col) = v;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::InverseAffine() const {
    // Inverse of the 3x3 part, then the translation.
    float a = At(0, 0), b = At(0, 1), c = At(0, 2);
    float d = At(1, 0), e = At(1, 1), f = At(1, 2);
    float g = At(2, 0), h = At(2, 1), i = At(2, 2);
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    Matrix4x4 r;
    // A flattened matrix, for instance one with a zero scale, has no inverse; the caller gets
    // identity.
    if (std::fabs(det) < 1e-20f) return r;
    float inv = 1.f / det;
    r.At(0, 0) = A * inv;
    r.At(0, 1) = -(b * i - c * h) * inv;
    r.At(0, 2) = (b * f - c * e) * inv;
    r.At(1, 0) = B * inv;
    r.At(1, 1) = (a * i - c * g) * inv;
    r.At(1, 2) = -(a * f - c * d) * inv;
    r.At(2, 0) = C * inv;
    r.At(2, 1) = -(a * h - b * g) * inv;
    r.At(2, 2) = (a * e - b * d) * inv;
    Vector3 t{At(0, 3), At(1, 3), At(2, 3)};
    // The 3x3 inverse must be complete before this call, as it is used to carry the translation
    // back. With scale 2 and translation 4 on x, the inverse has scale 0.5 and translation -2.
    Vector3 it = r.MultiplyVector(t);
    r.At(0, 3) = -it.x;
    r.At(1, 3) = -it.y;
    r.At(2, 3) = -it.z;
    return r;
}

} // namespace engine
