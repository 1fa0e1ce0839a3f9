/*
 * Provides plain value types whose default members already form a usable value: zero vectors,
 * opaque white, the identity rotation and the identity matrix. Short operations are inline here,
 * and the longer ones live in Math.cpp. Vectors are the common currency: quaternions turn them,
 * matrices carry them as points or directions, and rectangles hand out their corners as them. The
 * scalar helpers in math come first because the types below use them for clamping and
 * interpolation.
 */
#pragma once
// Small vector, colour, rectangle, quaternion and matrix types for a 2D engine that keeps
// 3D transforms (the camera can tilt, billboards turn). Angles are in degrees at the API,
// rotations compose in Z, X, Y order so that Euler angles read back the same way they were set.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

namespace math {
inline float Clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}
// Expects lo <= hi. NaN fails both comparisons and is returned unchanged.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8.f);
}
// Round half to even, the engine's rounding for "rounded" values.
inline int RoundToIntEven(float v) {
    // nearbyint follows the current floating-point rounding mode, which is nearest-even by
    // default: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}
// Wraps an angle into [0, 360).
inline float Repeat360(float a) {
    // fmod keeps the sign of its argument, so -750 leaves -30 and becomes 330.
    float r = std::fmod(a, 360.f);
    if (r < 0.f) r += 360.f;
    // Adding 360 to a tiny negative remainder such as -1e-6 rounds to exactly 360 in float, which
    // would fall outside the half-open range.
    if (r >= 360.f) r -= 360.f;
    return r;
}
} // namespace math

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares components exactly; computed values that may differ by rounding need
    // math::Approximately per component.
    constexpr bool operator==(const Vector2& o) const = default;
    // There is no range check: 0 is x and every other index is y.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root, which is enough for comparing lengths against a squared limit.
    float SqrMagnitude() const { return x * x + y * y; }
    // Vectors of length 1e-5 or less become zero instead of being divided by almost nothing, so
    // callers must allow for a result that is not of unit length.
    Vector2 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Vector2{};
    }
    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // t is clamped, so the result stays between a and b; 1.5 gives the same point as 1.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = math::Clamp01(t);
        return a + (b - a) * t;
    }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};
// Lets the factor stand on the left, as in 2.f * v.
inline constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector2Int {
    int x = 0, y = 0;
    constexpr bool operator==(const Vector2Int& o) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.f) : x(x_), y(y_), z(z_) {}
    // Implicit on purpose of use: a 2D vector can be passed wherever a 3D one is expected and
    // lands on z = 0. The way back is explicit because it discards z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr explicit operator Vector2() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vector3& o) const = default;
    // Index 0 is x, 1 is y and anything else is z, without a range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    // Returns zero for lengths up to 1e-5. Quaternion::LookRotation tests for exactly that to
    // detect a missing direction or parallel axes.
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Vector3{};
    }
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters, since swapping the operands flips the sign. Cross(Right(), Up()) is
    // Forward(), and LookRotation builds its axes on this.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = math::Clamp01(t);
        return a + (b - a) * t;
    }
    // t may lie outside [0, 1], which continues the line past a or b.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};
inline constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w defaults to 0, so a converted Vector3 carries no translation weight; pass 1 where a point
    // is meant.
    constexpr Vector4(Vector3 v, float w_ = 0) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Vector4& o) const = default;
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
};

// Linear colour with components in [0, 1] (not clamped while computing).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled together with the colour channels, so halving a colour this way also halves
    // its opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr bool operator==(const Color& o) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(Color a, Color b, float t) {
        t = math::Clamp01(t);
        return a + (b - a) * t;
    }
    // "#RRGGBB" or "#RRGGBBAA"; returns false and leaves out untouched on a malformed text.
    static bool TryParseHtml(const std::string& text, Color& out);
    std::string ToHtmlRGB() const;
};

// Eight bits per channel. The default is transparent black, unlike Color, which starts as opaque
// white.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32& o) const = default;
    static Color32 FromColor(Color c) {
        // Clamping comes before the cast so that out-of-range values saturate: 1.2 gives 255
        // rather than wrapping. Halves round up, so 0.5 becomes 127.5 and then 128.
        auto q = [](float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.f)); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    // Dividing by 255 mirrors FromColor, so bytes survive the trip to Color and back unchanged.
    Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

// Axis-aligned rectangle given by its minimum corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    // Builds from corners instead of a size. The corners are not sorted, so a maximum below the
    // minimum yields a negative size.
    static Rect MinMax(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The minimum edges belong to the rectangle and the maximum edges do not, so a point on the
    // border shared by two neighbours is in just one of them.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // Strict comparisons: rectangles that only share an edge do not overlap.
    bool Overlaps(const Rect& o) const { return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax(); }
    constexpr bool operator==(const Rect& o) const = default;
};

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    // A negative size counts as empty too, which lets Union skip such a side.
    bool Empty() const { return width <= 0 || height <= 0; }
    // Smallest rectangle holding both; an empty side is ignored.
    RectInt Union(const RectInt& o) const;
    // Returns the all-zero rectangle when nothing is shared.
    RectInt Intersect(const RectInt& o) const;
    constexpr bool operator==(const RectInt& o) const = default;
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    // Z first, then X, then Y (the order in which Euler angles are read back).
    static Quaternion Euler(Vector3 degrees);
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Turns the Z axis towards forward, with Y as near to up as possible. A forward of almost zero
    // length gives identity.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    Vector3 EulerAngles() const; // each in [0, 360)
    Quaternion operator*(const Quaternion& q) const;
    Vector3 operator*(Vector3 v) const;
    // Negating the vector part is the inverse only for unit quaternions, since nothing is divided
    // by the length.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    // Componentwise, so q and its negation compare unequal although they describe the same
    // rotation.
    constexpr bool operator==(const Quaternion& o) const = default;
};

// Column-major 4x4 matrix for affine transforms.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // Columns lie one after the other in m, so the translation At(0, 3) to At(2, 3) sits in m[12]
    // to m[14]. Indices are not checked.
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }
    // The right operand acts first: (a * b).MultiplyPoint(p) is
    // a.MultiplyPoint(b.MultiplyPoint(p)).
    Matrix4x4 operator*(const Matrix4x4& o) const;
    // Includes the translation and ignores the bottom row, so it suits affine matrices and not
    // projections.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Leaves out the translation, for directions and velocities; scale still changes the length.
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 InverseAffine() const;
};

} // namespace engine
