// Vectors, quaternions, matrices, colours and the scalar helpers the games use.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace engine {

// Provides value types for geometry and colour plus scalar helpers, with short operations inline
// and longer ones only declared. Public functions take and return angles in degrees and convert
// with the factors below around the trig calls. Default construction is meaningful: vectors are
// zero, rotations and matrices are identity, and colours are opaque white. The equality operators
// compare components exactly, so computed values are better compared by distance or with
// Mathf::Approximately.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    float sqrMagnitude() const { return x * x + y * y; }
    // Vectors no longer than 1e-5 normalise to zero instead of dividing by a tiny length, so
    // callers can't assume the result has length 1.
    Vector2 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector2{}; }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static Vector2 MoveTowards(Vector2 cur, Vector2 target, float maxDelta);
    static float Angle(Vector2 from, Vector2 to);        // unsigned degrees
    static float SignedAngle(Vector2 from, Vector2 to);  // degrees, counter-clockwise positive
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Conversion works implicitly both ways: 2D values gain z = 0, and passing a Vector3 where a
    // Vector2 is expected silently drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr operator Vector2() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector3{}; }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, since swapping the arguments negates the result: right × up is forward, and
    // up × right is back. Parallel or zero vectors give zero, which callers use to detect a
    // missing axis.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    // t may lie outside 0..1 to extrapolate: from 0 to 10 with t = 1.2 gives 12 on each axis,
    // where Lerp would stop at 10.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta);
    static Vector3 SmoothDamp(Vector3 cur, Vector3 target, Vector3& velocity, float smoothTime, float dt);
    static float Angle(Vector3 from, Vector3 to);
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Quaternion {
    // w = 1 makes the default a valid rotation; all zeros would not be one.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(Vector3 v) const;
    // Compares components, so q and -q differ here although they rotate alike; Angle reports 0
    // between them.
    bool operator==(const Quaternion&) const = default;
    // Euler angles in degrees, applied z, then x, then y.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    // Reads the angles back in the order Euler applies them. A value may return in another form,
    // such as -90 as 270.
    Vector3 eulerAngles() const;  // each in [0, 360)
    static Quaternion AngleAxis(float deg, Vector3 axis);
    static Quaternion Inverse(const Quaternion& q);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDeg);
    static float Angle(Quaternion a, Quaternion b);
    // For unit quaternions this is the cosine of half the angle between them, up to sign.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    Quaternion normalized() const;
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
};

struct Matrix4x4 {
    // Identity by default, which TRS, Ortho and Perspective rely on because they write only the
    // entries that differ. Translation sits in m[12] to m[14]; at(1, 3) is m[13].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major, m[col*4+row]
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;  // with perspective divide
    // Skips the bottom row, so it suits matrices made by TRS but not projections.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // Ignores the translation column: directions rotate and scale but don't move.
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 inverse() const;
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Ortho(float l, float r, float b, float t, float n, float f);
    static Matrix4x4 Perspective(float fovDeg, float aspect, float n, float f);
    static Matrix4x4 identity() { return {}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Scales alpha along with the colour, so halving a colour also halves its opacity; follow with
    // WithAlpha to keep it. Results aren't clamped to 0..1.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static Color Lerp(Color a, Color b, float t);
    static Color Hex(uint32_t rgb, float a = 1) {
        // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, ignoring the top
        // byte. 0xFF8000 gives (1, 128/255, 0).
        return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, a};
    }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color grey() { return gray(); }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // Edges are inclusive on all sides, so a point on the border shared by two adjacent rectangles
    // is inside both.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool Overlaps(const Rect& o) const {
        // Strict comparisons mean that rectangles sharing just an edge don't overlap, unlike
        // Bounds::Intersects, where touching counts.
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
};

// Axis-aligned box in world units.
struct Bounds {
    // Extents are half the size and must stay non-negative, or min() and max() swap and the
    // containment tests fail.
    Vector3 center, extents;
    Bounds() = default;
    // Takes the full size, not extents: a size of 2 reaches 1 unit each way from the centre.
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2; }
    void set_size(Vector3 s) { extents = s * 0.5f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Keeps mn and mx as opposite corners: 2 and 6 on an axis give centre 4 and extent 2.
    void SetMinMax(Vector3 mn, Vector3 mx) { center = (mn + mx) * 0.5f; extents = (mx - mn) * 0.5f; }
    void Encapsulate(Vector3 p);
    void Encapsulate(const Bounds& b);
    bool Contains(Vector3 p) const;
    bool Intersects(const Bounds& b) const;
    Vector3 ClosestPoint(Vector3 p) const;
};

namespace Mathf {
constexpr float PI = kPi;
constexpr float Deg2Rad = kDeg2Rad;
constexpr float Rad2Deg = kRad2Deg;
// A large finite value, so subtracting it from itself gives 0 rather than NaN. std::isinf is false
// for it, and squaring it overflows a float.
constexpr float Infinity = 1e30f;
// Rounds to the smallest positive subnormal float, far too small for a tolerance: adding it to 1
// leaves 1. Approximately is the helper for near-equality.
constexpr float Epsilon = 1.401298e-45f;
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b: 15 between 10 and 20 gives 0.5. Equal ends return 0 instead of
// dividing by zero, and a may be greater than b.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
float MoveTowards(float cur, float target, float maxDelta);
float SmoothDamp(float cur, float target, float& velocity, float smoothTime, float dt);
float LerpAngle(float a, float b, float t);
float DeltaAngle(float a, float b);
float Repeat(float t, float length);
float PingPong(float t, float length);
// Rounds halves to the even number, as the game's number formatting expects.
float Round(float v);
int RoundToInt(float v);
// Rounds towards negative infinity, unlike a plain cast: -1.5 gives -2 where the cast gives -1.
inline int FloorToInt(float v) { return (int)std::floor(v); }
inline int CeilToInt(float v) { return (int)std::ceil(v); }
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0 ? 1.f : -1.f; }
inline float Abs(float v) { return std::fabs(v); }
inline bool Approximately(float a, float b) {
    // The tolerance is absolute up to a magnitude of 1 and relative above it: near 1000 it is
    // about 0.001, so 1000 and 1000.0005 match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
}  // namespace Mathf

std::string ToString(Vector2 v);
std::string ToString(Vector3 v);

}  // namespace engine
