// Maths helpers: quaternion conversions, matrices, damping and rounding.
#include "platform/core/maths.h"

#include <cstdio>

namespace engine {

// Implements the longer vector, rotation, matrix, box and scalar operations, mostly as pure
// functions of their arguments. Interpolators clamp t to 0..1, and near-zero lengths are caught
// before a division, usually by returning zero, identity or the target. Rotations are built from
// AngleAxis and combined by quaternion product, where the right-hand factor acts first. Matrices
// start as identity and are filled entry by entry for column vectors. SmoothDamp is the exception
// to purity: it carries its velocity between calls through a reference.
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
Vector2 Vector2::MoveTowards(Vector2 cur, Vector2 target, float maxDelta) {
    Vector2 d = target - cur;
    float m = d.magnitude();
    // Landing exactly on the target stops overshoot, and the tiny-length test avoids dividing by
    // zero. With 2 units left and a maxDelta of 3 the target itself comes back; with 10 left, the
    // step is 3.
    if (m <= maxDelta || m < 1e-9f) return target;
    return cur + d / m * maxDelta;
}
float Vector2::Angle(Vector2 from, Vector2 to) {
    float den = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (den < 1e-15f) return 0;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos gives NaN,
    // hence the clamp.
    return std::acos(Mathf::Clamp(Dot(from, to) / den, -1.f, 1.f)) * kRad2Deg;
}
float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    float a = Angle(from, to);
    // The sign comes from the 2D cross product: from (1, 0) to (0, -1) it is -1, giving -90.
    // Exactly opposite vectors have a cross product of 0 and give +180.
    return (from.x * to.y - from.y * to.x) < 0 ? -a : a;
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
Vector3 Vector3::MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float m = d.magnitude();
    if (m <= maxDelta || m < 1e-9f) return target;
    return cur + d / m * maxDelta;
}
// Each axis is damped on its own, so v must hold the velocity from the previous call for all three
// components.
Vector3 Vector3::SmoothDamp(Vector3 cur, Vector3 target, Vector3& v, float smoothTime, float dt) {
    return {Mathf::SmoothDamp(cur.x, target.x, v.x, smoothTime, dt),
            Mathf::SmoothDamp(cur.y, target.y, v.y, smoothTime, dt),
            Mathf::SmoothDamp(cur.z, target.z, v.z, smoothTime, dt)};
}
float Vector3::Angle(Vector3 from, Vector3 to) {
    float den = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (den < 1e-15f) return 0;
    return std::acos(Mathf::Clamp(Dot(from, to) / den, -1.f, 1.f)) * kRad2Deg;
}

// Hamilton product, which isn't commutative: a * b rotates by b first and then by a.
Quaternion Quaternion::operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
}
// Expands q * v * conjugate(q) into two cross products, which avoids building a matrix. The result
// keeps its length only if the quaternion is unit length.
Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * w + Vector3::Cross(u, t);
}
Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A quaternion stores half the angle: 90 degrees about up gives y = sin 45 and w = cos 45,
    // both about 0.707.
    float h = deg * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}
Quaternion Quaternion::Euler(float xd, float yd, float zd) {
    return AngleAxis(yd, Vector3::up()) * AngleAxis(xd, Vector3::right()) * AngleAxis(zd, Vector3::forward());
}
// fmod keeps the sign, so -90 needs the added turn to become 270. Values within 0.0005 of a full
// turn become 0, so a rounding error of -0.0001 doesn't show up as 359.9999.
static float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    if (a >= 359.9995f) a = 0;
    return a;
}
Vector3 Quaternion::eulerAngles() const {
    // Inverse of R = Ry * Rx * Rz.
    Quaternion q = normalized();
    float sinx = 2.f * (q.w * q.x - q.y * q.z);
    // Rounding may leave the sine just outside -1..1, which asin would turn into NaN.
    sinx = Mathf::Clamp(sinx, -1.f, 1.f);
    float ex, ey, ez;
    // Past this sine, about 89.74 degrees, x snaps to exactly 90 or -90 and z to 0. The angles may
    // differ from those given to Euler while describing nearly the same rotation.
    if (std::fabs(sinx) > 0.99999f) {
        ex = std::copysign(90.f, sinx);
        ey = std::atan2(2.f * (q.w * q.y - q.x * q.z), 1.f - 2.f * (q.y * q.y + q.z * q.z)) * kRad2Deg;
        ez = 0;
        // at the pole y and z mix; put it all in y
        ey = std::atan2(-2.f * (q.x * q.z - q.w * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z)) * kRad2Deg;
    } else {
        ex = std::asin(sinx) * kRad2Deg;
        ey = std::atan2(2.f * (q.x * q.z + q.w * q.y), 1.f - 2.f * (q.x * q.x + q.y * q.y)) * kRad2Deg;
        ez = std::atan2(2.f * (q.x * q.y + q.w * q.z), 1.f - 2.f * (q.x * q.x + q.z * q.z)) * kRad2Deg;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}
Quaternion Quaternion::Inverse(const Quaternion& q) {
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n < 1e-12f) return identity();
    // Dividing the conjugate by the squared length gives a true inverse for non-unit quaternions
    // too.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}
Quaternion Quaternion::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}
Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping b when the dot product is negative takes the
    // shorter arc.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // Nearly equal rotations make sin(th) almost 0, and dividing by it below would lose precision
    // or give NaN, so blend linearly and renormalise.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}
Quaternion Quaternion::LookRotation(Vector3 f, Vector3 up) {
    f = f.normalized();
    if (f.sqrMagnitude() < 1e-10f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // When up is parallel to f the cross product vanishes, as when looking straight up. Forward
    // then stands in for up, and the world right axis is used if f is parallel to both.
    if (r.sqrMagnitude() < 1e-10f) r = Vector3::Cross(Vector3::forward(), f);
    if (r.sqrMagnitude() < 1e-10f) r = Vector3::right();
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // rotation matrix columns r, u, f
    float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    // The trace equals 4w² - 1, so s is 4w in the first branch; identity has trace 3, s = 4 and w
    // = 1. The other branches solve for the largest of x, y and z first, which keeps the divisor s
    // away from zero.
    float tr = m00 + m11 + m22;
    Quaternion q;
    if (tr > 0) {
        float s = std::sqrt(tr + 1.f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}
Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite vectors leave no unique axis, so any perpendicular one serves: right × a, or up × a
    // when a lies along right.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin θ, and normalising it with 1 + cos θ yields the half-angle
    // form without trig calls. Right to up gives (0, 0, 1, 1), which normalises to 90 degrees
    // about z.
    return Quaternion{c.x, c.y, c.z, 1.f + d}.normalized();
}
float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q count as the same rotation, so the result stays within 0
    // to 180.
    float d = std::fabs(Dot(a.normalized(), b.normalized()));
    return d > 1.f ? 0.f : 2.f * std::acos(d) * kRad2Deg;
}
Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDeg) {
    float ang = Angle(from, to);
    if (ang < 1e-6f) return to;
    // For 90 degrees apart and a limit of 30, t is 1/3. A negative limit makes no move because
    // Slerp clamps t to 0.
    return Slerp(from, to, std::min(1.f, maxDeg / ang));
}

// The right-hand matrix applies first to a point, which is why parents multiply on the left. The
// result is built in r, so squaring a matrix reads unchanged inputs.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
            r.at(rr, c) = s;
        }
    return r;
}
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector3 v = MultiplyPoint3x4(p);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // With w close to 0 the point has no finite projection, so the undivided coordinates are
    // returned.
    if (std::fabs(w) > 1e-12f) v = v / w;
    return v;
}
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}
Matrix4x4 Matrix4x4::inverse() const {
    // General 4x4 inverse by cofactors.
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // inv holds the adjugate, so the first row of a times its first column gives the determinant
    // without further cofactors.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // A near-singular matrix yields identity, with no other signal to the caller. Uniform scale
    // counts cubed: 1e-7 gives a determinant of 1e-21 and lands here.
    if (std::fabs(det) < 1e-20f) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}
// Scales first, then rotates, then translates: each rotation column is multiplied by one scale
// component. q must be unit length, or the columns pick up extra scale and skew.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    float x = q.x, y = q.y, z = q.z, w = q.w;
    float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
    r.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    r.at(1, 0) = (2 * (xy + wz)) * s.x;
    r.at(2, 0) = (2 * (xz - wy)) * s.x;
    r.at(0, 1) = (2 * (xy - wz)) * s.y;
    r.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    r.at(2, 1) = (2 * (yz + wx)) * s.y;
    r.at(0, 2) = (2 * (xz + wy)) * s.z;
    r.at(1, 2) = (2 * (yz - wx)) * s.z;
    r.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}
// Maps the box to -1..1 on each axis with the view along -z, so z = -n becomes -1 and z = -f
// becomes 1. Opposite planes must differ, since their distances are divisors.
Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 m;
    m.at(0, 0) = 2 / (r - l);
    m.at(1, 1) = 2 / (t - b);
    m.at(2, 2) = -2 / (f - n);
    m.at(0, 3) = -(r + l) / (r - l);
    m.at(1, 3) = -(t + b) / (t - b);
    m.at(2, 3) = -(f + n) / (f - n);
    return m;
}
// Row 3 copies -z into w, so MultiplyPoint's divide shrinks distant points. fov is the vertical
// angle in degrees: 90 gives c = 1, and a point at y = 1, z = -1 lands on the top edge.
Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float n, float f) {
    Matrix4x4 m;
    float c = 1.f / std::tan(fov * kDeg2Rad / 2);
    m.at(0, 0) = c / aspect;
    m.at(1, 1) = c;
    m.at(2, 2) = -(f + n) / (f - n);
    m.at(2, 3) = -2 * f * n / (f - n);
    m.at(3, 2) = -1;
    m.at(3, 3) = 0;
    return m;
}

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Only grows the box. A default Bounds is a point at the origin, so the origin stays inside
// whatever is added to it.
void Bounds::Encapsulate(Vector3 p) {
    Vector3 a = min(), b = max();
    SetMinMax({std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z)},
              {std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z)});
}
// The two extreme corners suffice because both boxes are axis-aligned.
void Bounds::Encapsulate(const Bounds& o) {
    Encapsulate(o.min());
    Encapsulate(o.max());
}
bool Bounds::Contains(Vector3 p) const {
    Vector3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}
// Boxes overlap only if their ranges meet on all three axes; merely touching faces count.
bool Bounds::Intersects(const Bounds& o) const {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && c.x <= b.x && a.y <= d.y && c.y <= b.y && a.z <= d.z && c.z <= b.z;
}
Vector3 Bounds::ClosestPoint(Vector3 p) const {
    Vector3 a = min(), b = max();
    // std::clamp needs low <= high, so extents must not be negative.
    return {std::clamp(p.x, a.x, b.x), std::clamp(p.y, a.y, b.y), std::clamp(p.z, a.z, b.z)};
}

namespace Mathf {
float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + Sign(target - cur) * maxDelta;
}
// Follows a critically damped spring towards a target. From 0 to 10 at rest, with smoothTime 1 and
// dt 0.1, omega is 2, the result about 0.17 and the velocity about 3.28.
float SmoothDamp(float cur, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = cur - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Both tests agree when the step has passed the target, so the value is pinned there and the
    // velocity drops to 0.
    if ((target - cur > 0.f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}
// Flooring rather than truncating makes negative input wrap upwards: t = -1 with length 3 gives 2.
// length must not be 0.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    // Folds a double-length cycle back on itself: with length 3, t = 4 gives 3 - |4 - 3| = 2.
    return length - std::fabs(t - length);
}
// Shortest signed turn from a to b, above -180 and up to 180: from 350 to 10 is 20, and from 10 to
// 350 is 340 - 360 = -20.
float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float Round(float v) { return std::nearbyint(v); }  // default rounding mode is to-nearest-even
// 2.5 gives 2 and 3.5 gives 4. The cast is defined only when the rounded value fits in an int.
int RoundToInt(float v) { return (int)std::nearbyint(v); }
}  // namespace Mathf

std::string ToString(Vector2 v) {
    char b[64];
    std::snprintf(b, sizeof b, "(%.2f, %.2f)", v.x, v.y);
    return b;
}
std::string ToString(Vector3 v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return b;
}

}  // namespace engine
