// The 2D world over Box2D: body and fixture upkeep, transform sync, contact diffing, trigger pass, queries.
#include "platform/physics2d/physics2d.h"
#include "platform/physics2d/contact_dispatch.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace engine {

namespace {

// Mirrors 2D physics components as Box2D bodies and fixtures, whose user data point back at the
// components. A step pushes changed transforms into Box2D, simulates, writes moved poses back,
// adds the trigger pairs Box2D skips and then delivers callbacks. Versions and last seen poses
// kept on the components tell a move made by game code from the step's own write-back. A collider
// without a usable rigidbody stands on a static body of its own. The Physics2D queries sync
// transforms first, so they see moves made since the last step.
constexpr float kWeld = 0.01f;        // points closer than this are one point (Box2D rejects them)
constexpr float kMaxRay = 100000.f;  // "infinite" rays stop here

b2Vec2 B(Vector2 v) { return {v.x, v.y}; }
Vector2 V(b2Vec2 v) { return {v.x, v.y}; }

// Reads back the pointer that RebuildCollider stores in the fixture; a fixture made without one
// gives null.
Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Proxies (and their boxes) exist only while the body is in the simulation.
int ProxyCount(const b2Fixture* f) {
    // The count of 0 for a disabled body makes loops over GetAABB run zero times; that call would
    // otherwise index proxies that aren't there.
    return f->GetBody()->IsEnabled() ? f->GetShape()->GetChildCount() : 0;
}

// The z-rotation of a rotation in radians, from where its right axis points.
float AngleOf(Quaternion q) {
    // atan2 gives a result between -pi and pi: a right axis pointing at (0, 1) gives pi/2. Box2D's
    // own angles can run past a full turn, so differences between the two need WrapPi.
    Vector3 r = q * Vector3::right();
    return std::atan2(r.y, r.x);
}
float Angle2D(const Transform* t) { return AngleOf(t->rotation()); }

// Quaternion::Euler(0, 0, deg), the same numbers without its two identity turns.
Quaternion ZTurn(float deg) {
    // A quaternion holds half the angle: 90 degrees gives h = pi/4 and (0, 0, 0.707, 0.707).
    float h = deg * kDeg2Rad * 0.5f;
    return {0, 0, std::sin(h), std::cos(h)};
}

// Brings an angle into the range from -pi up to pi, so that a difference takes the short way
// round. In degrees, 350 becomes -10 and -190 becomes 170.
float WrapPi(float a) {
    a = std::fmod(a + kPi, 2 * kPi);
    // fmod keeps the sign of its first argument, so a negative remainder is lifted by one turn
    // before pi is taken off again.
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

// Turns counter-clockwise for a positive angle: (1, 0) by pi/2 gives (0, 1).
Vector2 Rotate(Vector2 v, float a) {
    float c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Shoelace sum, positive for a counter-clockwise outline and negative for a clockwise one. The
// unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1; an empty list gives 0.
float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& w = p[(i + 1) % p.size()];
        a += u.x * w.y - w.x * u.y;
    }
    return a * 0.5f;
}

// Drops non-finite points and those too close to the last point kept. Measuring from the kept
// point, not the input neighbour, lets a run of tiny steps survive thinned out: x = 0, 0.006,
// 0.012 keeps 0 and 0.012.
std::vector<Vector2> Weld(const std::vector<Vector2>& in, bool closed) {
    std::vector<Vector2> out;
    for (Vector2 p : in) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!out.empty() && Vector2::Distance(out.back(), p) < kWeld) continue;
        out.push_back(p);
    }
    // A closed outline also has an edge from last to first, which would have no length if the path
    // repeats its first point at the end. The size test keeps at least one point.
    if (closed) {
        while (out.size() > 1 && Vector2::Distance(out.front(), out.back()) < kWeld) out.pop_back();
    }
    return out;
}

// Compares the turn direction at each corner, so either winding passes as long as the sign doesn't
// change.
bool IsConvex(const std::vector<Vector2>& p) {
    int sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        float cr = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // A nearly straight corner has no clear turn direction. Skipping it lets extra points
        // along an edge stay part of a convex outline.
        if (std::fabs(cr) < 1e-9f) continue;
        int s = cr > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

// Ear clipping for a simple polygon; counter-clockwise input.
std::vector<std::vector<Vector2>> Triangulate(std::vector<Vector2> p) {
    std::vector<std::vector<Vector2>> tris;
    auto cross = [](Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    int guard = 0;
    // Each round clips one corner or breaks off, so n points need n - 3 rounds. The guard puts a
    // fixed ceiling on the work for very large outlines.
    while (p.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        for (size_t i = 0; i < p.size(); ++i) {
            Vector2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            // With counter-clockwise input an outward corner turns left and has a positive cross
            // product; flat and inward corners can't be ears. This is why RebuildCollider reverses
            // clockwise outlines before calling.
            if (cross(a, b, c) <= 1e-9f) continue;
            bool inside = false;
            for (size_t j = 0; j < p.size() && !inside; ++j) {
                Vector2 q = p[j];
                // Compares positions, not indexes, so a second vertex at the same place as a
                // corner doesn't block the ear.
                if (q == a || q == b || q == c) continue;
                // The test with >= counts a point on the triangle's border as inside, so an ear
                // with another vertex on its edge is refused too.
                inside = cross(a, b, q) >= 0 && cross(b, c, q) >= 0 && cross(c, a, q) >= 0;
            }
            if (inside) continue;
            tris.push_back({a, b, c});
            p.erase(p.begin() + (long)i);
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple: give up on the rest
    }
    // The last three points form the final triangle: a square yields one clipped ear and this one.
    // After an early break more than three points remain, and nothing is added for them.
    if (p.size() == 3) tris.push_back(p);
    return tris;
}

// The layer number picks the bit: mask 48 lets layers 4 and 5 through.
bool PassesMask(const Collider2D* c, int mask) { return (mask >> c->gameObject()->layer()) & 1; }

float ZOf(const Collider2D* c) { return c->transform()->position().z; }

// Query results: nearest the camera first, then the newest.
bool Topmost(const Collider2D* a, const Collider2D* b) {
    float za = ZOf(a), zb = ZOf(b);
    if (za != zb) return za < zb;
    // The id settles equal depths, so results don't depend on the order in which Box2D reports
    // fixtures.
    return a->instanceId() > b->instanceId();
}

Physics2DWorld& World() { return Context::get().GetSystem<Physics2DWorld>(); }

// Indexed by kind, then phase: kind 0 is trigger and 1 collision; phase 0 is enter, 1 stay and 2
// exit. The name and hook tables in Contacts2D use the same order, so they have to change
// together.
constexpr ContactHooks kHooks2D = {{{kHookTriggerEnter2D, kHookTriggerStay2D, kHookTriggerExit2D},
                                     {kHookCollisionEnter2D, kHookCollisionStay2D, kHookCollisionExit2D}}};

}  // namespace

// What DeliverContact needs to know of the 2D world.
struct Contacts2D {
    using Collider = Collider2D;
    using Body = Rigidbody2D;
    using Collision = Collision2D;
    static constexpr const char* kNames[2][3] = {{"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"},
                                                 {"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"}};
    static constexpr void (Behaviour::*kTriggerHooks[3])(Collider2D*) = {
        &Behaviour::OnTriggerEnter2D, &Behaviour::OnTriggerStay2D, &Behaviour::OnTriggerExit2D};
    static constexpr void (Behaviour::*kCollisionHooks[3])(Collision2D&) = {
        &Behaviour::OnCollisionEnter2D, &Behaviour::OnCollisionStay2D, &Behaviour::OnCollisionExit2D};
    // Builds the record as self sees it: collider is the other side and otherCollider is self. The
    // pair stores velocity and normals from a's side, so both change sign when self is b.
    template <class PairT>
    static void Fill(Collision2D& col, Collider2D* self, Collider2D* other, const PairT& p, bool selfIsA) {
        col.collider = other;
        col.otherCollider = self;
        col.rigidbody = other->attachedRigidbody();
        col.otherRigidbody = self->attachedRigidbody();
        col.gameObject = other->gameObject();
        col.transform = other->transform();
        col.relativeVelocity = selfIsA ? p.relVel : -p.relVel;
        // Each point is taken by value, so the flip leaves the pair's stored points as they are
        // for the other side.
        for (ContactPoint2D cp : p.points) {
            if (!selfIsA) cp.normal = -cp.normal;
            cp.collider = other;
            cp.otherCollider = self;
            cp.relativeVelocity = col.relativeVelocity;
            col.contacts.push_back(cp);
        }
    }
};

// The contact filter, and the listener that counts each pair's touching contacts as Box2D reports them.
struct Physics2DWorld::Impl : b2ContactFilter, b2ContactListener {
    Physics2DWorld* owner = nullptr;
    std::unique_ptr<b2World> world;

    // Creates the Box2D world on first need, so hasWorld stays false until a body or fixture is
    // wanted. Box2D keeps plain pointers to the filter and the listener, both of which are this
    // object, so it must stay at one address while the world lives.
    b2World& W() {
        if (!world) {
            world = std::make_unique<b2World>(B(owner->gravity));
            world->SetContactFilter(this);
            world->SetContactListener(this);
        }
        return *world;
    }
    // Works on pairs of colliders, not fixtures: one collider may own several fixtures, up to
    // three for a capsule, and more than one of them can touch the same partner.
    void BeginContact(b2Contact* k) override {
        Collider2D* ca = ColliderOf(k->GetFixtureA());
        Collider2D* cb = ColliderOf(k->GetFixtureB());
        if (ca && cb && ca != cb) owner->pairs_.Begin(ca, cb);
    }
    // Also as a touching contact goes with its fixture, outside the step.
    void EndContact(b2Contact* k) override {
        Collider2D* ca = ColliderOf(k->GetFixtureA());
        Collider2D* cb = ColliderOf(k->GetFixtureB());
        if (ca && cb && ca != cb) owner->pairs_.End(ca, cb);
    }
    // Takes the place of Box2D's own category and group filter. The trigger pass in Step asks this
    // too, so both ways of finding pairs obey the same layer table. Box2D doesn't ask again for an
    // existing contact until the fixture is refiltered.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        Collider2D* ca = ColliderOf(a);
        Collider2D* cb = ColliderOf(b);
        if (!ca || !cb) return true;
        return !owner->GetIgnoreLayerCollision(ca->gameObject()->layer(), cb->gameObject()->layer());
    }
};

// ---- ContactFilter2D ----
bool ContactFilter2D::Accepts(const Collider2D* c) const {
    // Layer and depth tests are skipped unless switched on, while triggers are turned away unless
    // switched on.
    if (!useTriggers && c->isTrigger()) return false;
    if (useLayerMask && !PassesMask(c, layerMask)) return false;
    if (useDepth) {
        float z = ZOf(c);
        // Both ends of the depth range are accepted.
        if (z < minDepth || z > maxDepth) return false;
    }
    return true;
}

// ---- shapes ----
std::vector<ColliderShape2D> BoxCollider2D::Shapes() const {
    // A negative size gives the same box as a positive one. Size (2, 1) gives half extents 1 and
    // 0.5, so the corners run from (-1, -0.5) to (1, 0.5) around the offset.
    Vector2 h = {std::fabs(size_.x) / 2, std::fabs(size_.y) / 2};
    Vector2 o = offset();
    ColliderShape2D s;
    s.kind = ColliderShape2D::Polygon;
    s.points = {o + Vector2{-h.x, -h.y}, o + Vector2{h.x, -h.y}, o + Vector2{h.x, h.y}, o + Vector2{-h.x, h.y}};
    s.radius = std::max(0.f, edgeRadius_);
    return {s};
}

std::vector<ColliderShape2D> CircleCollider2D::Shapes() const {
    ColliderShape2D s;
    s.kind = ColliderShape2D::Circle;
    s.center = offset();
    s.radius = std::fabs(radius_);
    return {s};
}

std::vector<ColliderShape2D> CapsuleCollider2D::Shapes() const {
    // A box between two circles, along the capsule's direction.
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    float w = std::fabs(size_.x), h = std::fabs(size_.y);
    // The radius is half the width across the axis, and len is the straight part between the
    // circle centres. A vertical capsule of 1 by 3 has r = 0.5 and len = 2, with circles at y = -1
    // and 1. One wider than it is long gets len = 0, and both circles share the centre.
    float r = (vertical ? w : h) / 2;
    float len = std::max(0.f, (vertical ? h : w) - 2 * r);
    Vector2 axis = vertical ? Vector2{0, 1} : Vector2{1, 0};
    Vector2 side = vertical ? Vector2{1, 0} : Vector2{0, 1};
    std::vector<ColliderShape2D> out;
    for (float sgn : {-1.f, 1.f}) {
        ColliderShape2D c;
        c.kind = ColliderShape2D::Circle;
        c.center = offset() + axis * (sgn * len / 2);
        c.radius = r;
        out.push_back(c);
    }
    // A box this short would have its corners welded together when the fixtures are built, so the
    // circles stand alone.
    if (len > kWeld) {
        ColliderShape2D b;
        Vector2 o = offset();
        // These corners run counter-clockwise for a vertical capsule and clockwise for a
        // horizontal one. RebuildCollider evens that out by reversing clockwise outlines.
        b.points = {o - axis * (len / 2) - side * r, o - axis * (len / 2) + side * r, o + axis * (len / 2) + side * r,
                    o + axis * (len / 2) - side * r};
        out.push_back(b);
    }
    return out;
}

// Existing paths up to n are kept, and new ones start empty and build no fixture until they get
// points. A negative count clears the list.
void PolygonCollider2D::set_pathCount(int n) {
    paths_.resize(std::max(0, n));
    Refresh();
}
std::vector<Vector2> PolygonCollider2D::GetPath(int i) const {
    if (i < 0 || i >= (int)paths_.size()) return {};
    return paths_[i];
}
void PolygonCollider2D::SetPath(int i, const std::vector<Vector2>& pts) {
    if (i < 0) {
        Debug::LogError(Str("PolygonCollider2D: bad path index ", i));
        return;
    }
    // An index past the end grows the list, leaving empty paths in between: setting path 2 when
    // there is one path makes three, with path 1 empty.
    if (i >= (int)paths_.size()) paths_.resize(i + 1);
    paths_[i] = pts;
    Refresh();
}
std::vector<ColliderShape2D> PolygonCollider2D::Shapes() const {
    std::vector<ColliderShape2D> out;
    // Points are offset here but not yet scaled or turned; RebuildCollider maps them into the
    // body's frame. Each path is a shape independent of the others.
    for (auto& path : paths_) {
        ColliderShape2D s;
        for (Vector2 p : path) s.points.push_back(p + offset());
        out.push_back(s);
    }
    return out;
}

std::vector<ColliderShape2D> EdgeCollider2D::Shapes() const {
    ColliderShape2D s;
    // A chain stays open: its last point isn't joined to the first, so n points that survive
    // welding give n - 1 edges.
    s.kind = ColliderShape2D::Chain;
    for (Vector2 p : points_) s.points.push_back(p + offset());
    return {s};
}

// ---- Collider2D ----
void Collider2D::set_isTrigger(bool t) {
    // A real change goes through a full rebuild, which sets the fixtures' sensor flag and also
    // moves the collider into or out of the world's trigger list.
    if (isTrigger_ == t) return;
    isTrigger_ = t;
    Refresh();
}
void Collider2D::set_offset(Vector2 o) {
    offset_ = o;
    Refresh();
}
// Friction and bounciness are copied into the fixtures when they are built, so a new material
// needs a rebuild to reach Box2D.
void Collider2D::set_sharedMaterial(std::shared_ptr<PhysicsMaterial2D> m) {
    material_ = std::move(m);
    Refresh();
}
float Collider2D::friction() const { return material_ ? material_->friction : 0.4f; }
float Collider2D::bounciness() const { return material_ ? material_->bounciness : 0.f; }
Rigidbody2D* Collider2D::attachedRigidbody() const {
    // body_ is null for a collider that is in no world or stands on its own static body, so the
    // hierarchy is searched instead.
    if (body_) return body_;
    return gameObject() ? GetComponentInParent<Rigidbody2D>() : nullptr;
}
// Outside a world nothing needs doing: AddCollider later builds from whatever the settings are
// then.
void Collider2D::Refresh() {
    if (world_) world_->RebuildCollider(this);
}
void Collider2D::OnEnable() { gameObject()->context()->GetSystem<Physics2DWorld>().AddCollider(this); }
void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(this, true);
}
// OnDisable may have removed the collider already. RemoveCollider clears world_, which makes this
// second call do nothing.
void Collider2D::OnDestroy() {
    if (world_) world_->RemoveCollider(this, true);
}
Bounds Collider2D::bounds() const {
    Vector3 p = transform()->position();
    // With no fixtures, for instance for a disabled collider, the bounds are a zero-size box at
    // the transform.
    if (fixtures_.empty()) return Bounds(p, {});
    b2AABB box;
    box.lowerBound.SetZero();
    box.upperBound.SetZero();
    // Marks that the box holds nothing yet; combining with the zeroed box instead would stretch
    // the bounds to the world origin.
    bool first = true;
    for (b2Fixture* f : fixtures_)
        for (int i = 0; i < ProxyCount(f); ++i) {
            if (first) box = f->GetAABB(i);
            else box.Combine(f->GetAABB(i));
            first = false;
        }
    if (first) {  // a body out of the simulation has no proxies: measure the shapes directly
        for (b2Fixture* f : fixtures_)
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                b2AABB a;
                f->GetShape()->ComputeAABB(&a, f->GetBody()->GetTransform(), i);
                if (first) box = a;
                else box.Combine(a);
                first = false;
            }
    }
    b2Vec2 c = box.GetCenter(), e = box.GetExtents();
    // Box2D's extents are half sizes, hence the doubling. Depth comes from the transform, as the
    // simulation has no z.
    return Bounds({c.x, c.y, p.z}, {2 * e.x, 2 * e.y, 0});
}
bool Collider2D::OverlapPoint(Vector2 p) const {
    // Has to come before the loop: syncing can rebuild this collider and replace its fixtures.
    if (world_) world_->SyncTransforms();
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(B(p))) return true;
    return false;
}
bool Collider2D::IsTouching(const Collider2D* other) const {
    if (!world_ || !other) return false;
    // Answers from the recorded contact pairs, not from a fresh overlap test, so it tells nothing
    // about a move made since they were recorded.
    return world_->pairs_.Contains(this, other);
}
int Collider2D::OverlapCollider(const ContactFilter2D& filter, std::vector<Collider2D*>& results) const {
    return Physics2D::OverlapCollider(this, filter, results);
}
int Collider2D::OverlapCollider(const ContactFilter2D& filter, Collider2D** results, int capacity) const {
    return Physics2D::OverlapCollider(this, filter, results, capacity);
}

// ---- Rigidbody2D ----
float Rigidbody2D::SeenAngle() {
    // Step leaves just the rotation behind and sets the due flag; the angle is worked out here
    // when a comparison first needs it.
    if (seenAngleDue_) SetSeenAngle(AngleOf(seenRot_));
    return seenAngle_;
}
// Takes over those colliders below it whose own search upwards finds this body. A collider under a
// nested rigidbody stays with that one.
void Rigidbody2D::OnEnable() {
    auto& w = gameObject()->context()->GetSystem<Physics2DWorld>();
    w.EnsureBody(this);
    // Colliders that came up before this body hang on static bodies of their own: move them here.
    for (Collider2D* c : GetComponentsInChildren<Collider2D>())
        if (c->world_ == &w && c->body_ != this && c->GetComponentInParent<Rigidbody2D>() == this) w.RebuildCollider(c);
}
void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveBody(this);
}
void Rigidbody2D::OnDestroy() {
    if (world_) world_->RemoveBody(this);
}
// Pushes the stored settings into a live body. Without a body they wait for EnsureBody, which
// reads the same fields, so a setting added here has to be added there as well.
void Rigidbody2D::Apply() {
    if (!body_) return;
    b2BodyType t = type_ == RigidbodyType2D::Dynamic ? b2_dynamicBody
                   : type_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                         : b2_staticBody;
    if (body_->GetType() != t) body_->SetType(t);
    body_->SetGravityScale(gravityScale_);
    body_->SetLinearDamping(std::max(0.f, drag_));
    body_->SetAngularDamping(std::max(0.f, angularDrag_));
    body_->SetFixedRotation(Has(constraints_, RigidbodyConstraints2D::FreezeRotation));
    body_->SetBullet(ccd_ == CollisionDetectionMode2D::Continuous);
    // Disabling destroys the body's proxies and contacts, and contacts that were touching end
    // through EndContact. Enabling creates the proxies again.
    if (body_->IsEnabled() != simulated_) body_->SetEnabled(simulated_);
    // Comes last because SetType and SetFixedRotation make Box2D recompute the mass from the
    // fixtures' density, which would replace the mass set by the game.
    world_->UpdateMass(this);
}
void Rigidbody2D::set_bodyType(RigidbodyType2D t) {
    if (type_ == t) return;
    type_ = t;
    // Box2D zeroes a live body's velocity when it turns static. The stored copy, used while there
    // is no body, has to agree.
    if (t == RigidbodyType2D::Static) {
        velocity_ = {};
        angularVelocity_ = 0;
    }
    Apply();
}
void Rigidbody2D::set_mass(float m) {
    if (!(m > 0)) {
        Debug::LogWarning(Str("Rigidbody2D: mass must be positive, got ", m));
        m = 0.0001f;
    }
    mass_ = m;
    if (world_) world_->UpdateMass(this);
}
void Rigidbody2D::set_gravityScale(float g) {
    gravityScale_ = g;
    if (body_) {
        body_->SetGravityScale(g);
        // Box2D doesn't integrate a sleeping body, so without this it would hang still under the
        // new gravity.
        body_->SetAwake(true);
    }
}
void Rigidbody2D::set_drag(float d) { drag_ = d; Apply(); }
void Rigidbody2D::set_angularDrag(float d) { angularDrag_ = d; Apply(); }
// While a body exists it holds the true velocity, which the solver changes. The field serves the
// time without one, and RemoveBody saves the last value into it.
Vector2 Rigidbody2D::velocity() const { return body_ ? V(body_->GetLinearVelocity()) : velocity_; }
void Rigidbody2D::set_velocity(Vector2 v) {
    velocity_ = v;
    if (body_ && body_->GetType() != b2_staticBody) {
        body_->SetLinearVelocity(B(v));
        // Setting a zero velocity leaves a sleeping body asleep.
        if (v.sqrMagnitude() > 0) body_->SetAwake(true);
    }
}
float Rigidbody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : angularVelocity_) * kRad2Deg;
}
void Rigidbody2D::set_angularVelocity(float d) {
    // The field and Box2D hold radians per second while callers use degrees: 180 is stored as pi
    // and read back as 180.
    angularVelocity_ = d * kDeg2Rad;
    if (body_ && body_->GetType() != b2_staticBody) {
        body_->SetAngularVelocity(angularVelocity_);
        if (d != 0) body_->SetAwake(true);
    }
}
void Rigidbody2D::set_constraints(RigidbodyConstraints2D c) { constraints_ = c; Apply(); }
void Rigidbody2D::set_freezeRotation(bool f) {
    // Changes the rotation bit alone, so frozen position axes stay frozen.
    set_constraints(f ? constraints_ | RigidbodyConstraints2D::FreezeRotation
                      : constraints_ & ~RigidbodyConstraints2D::FreezeRotation);
}
void Rigidbody2D::set_simulated(bool s) {
    if (simulated_ == s) return;
    simulated_ = s;
    if (world_) world_->SyncTransforms();  // wake up where the transform is now
    Apply();
}
void Rigidbody2D::set_collisionDetectionMode(CollisionDetectionMode2D m) { ccd_ = m; Apply(); }
// Reads the body's pose, which doesn't follow a move of the transform until the next
// SyncTransforms.
Vector2 Rigidbody2D::position() const { return body_ ? V(body_->GetPosition()) : Vector2(transform()->position()); }
void Rigidbody2D::set_position(Vector2 p) {
    Vector3 cur = transform()->position();
    // Goes through the transform, not the body, so that child objects come along and z is kept.
    // The sync below then finds the change and carries it to Box2D at once.
    transform()->set_position({p.x, p.y, cur.z});
    if (world_) world_->SyncTransforms();
}
float Rigidbody2D::rotation() const { return (body_ ? body_->GetAngle() : Angle2D(transform())) * kRad2Deg; }
void Rigidbody2D::set_rotation(float deg) {
    transform()->set_rotation(ZTurn(deg));
    if (world_) world_->SyncTransforms();
}
void Rigidbody2D::AddForce(Vector2 f, ForceMode2D mode) {
    // Box2D applies forces to dynamic bodies alone. With no live body the push is dropped, not
    // kept for later.
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // A force builds up over the next step, while an impulse changes the velocity at once. For
    // mass 2 and a value of 10, Force adds 10 / 2 * 0.02 = 0.1 over a step of 0.02 s and an
    // impulse adds 5.
    if (mode == ForceMode2D::Force) body_->ApplyForceToCenter(B(f), true);
    else body_->ApplyLinearImpulseToCenter(B(f), true);
}
void Rigidbody2D::AddRelativeForce(Vector2 f, ForceMode2D mode) {
    // Turns the force from the body's axes into world axes. Without a body the unturned value
    // doesn't matter, since AddForce drops it.
    AddForce(body_ ? V(body_->GetWorldVector(B(f))) : f, mode);
}
void Rigidbody2D::AddForceAtPosition(Vector2 f, Vector2 p, ForceMode2D mode) {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // A push that doesn't pass through the centre of mass also turns the body. Both f and p are in
    // world coordinates.
    if (mode == ForceMode2D::Force) body_->ApplyForce(B(f), B(p), true);
    else body_->ApplyLinearImpulse(B(f), B(p), true);
}
void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Force) body_->ApplyTorque(t, true);
    else body_->ApplyAngularImpulse(t, true);
}
void Rigidbody2D::MovePosition(Vector2 p) {
    if (!body_) {
        Vector3 cur = transform()->position();
        transform()->set_position({p.x, p.y, cur.z});
        return;
    }
    // Just records the target; the next Step turns it into a velocity, so the body meets others on
    // its way instead of jumping through them. A second call before that step replaces the first.
    hasMove_ = true;
    movePos_ = p;
}
void Rigidbody2D::MoveRotation(float deg) {
    if (!body_) {
        transform()->set_rotation(ZTurn(deg));
        return;
    }
    // Kept in degrees until Step converts it; like a position move, the last call before the step
    // counts.
    hasMoveRot_ = true;
    moveRot_ = deg;
}
bool Rigidbody2D::IsSleeping() const { return body_ ? !body_->IsAwake() : false; }
void Rigidbody2D::Sleep() {
    if (body_) body_->SetAwake(false);
}
void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

// ---- the world ----
Physics2DWorld::Physics2DWorld() : gravity(0, -9.81f), impl_(std::make_unique<Impl>()) { impl_->owner = this; }
Physics2DWorld::~Physics2DWorld() {
    // Keeps contact reports from reaching the pair table while this object is being torn down.
    if (impl_->world) impl_->world->SetContactListener(nullptr);
    // Components may outlive the world in a torn-down context: cut their links first.
    for (Collider2D* c : colliders_) {
        // A null world_ turns later setters, OnDisable and OnDestroy into no-ops. The Box2D bodies
        // and fixtures belong to the b2World, so the pointers are just dropped here.
        c->world_ = nullptr;
        c->fixtures_.clear();
        c->ownBody_ = nullptr;
        c->body_ = nullptr;
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
    }
}
bool Physics2DWorld::hasWorld() const { return (bool)impl_->world; }
// Includes the static bodies that colliders without a rigidbody own, so it can exceed the number
// of rigidbodies.
size_t Physics2DWorld::bodyCount() const { return impl_->world ? (size_t)impl_->world->GetBodyCount() : 0; }

// Refilter makes Box2D ask ShouldCollide again for contacts that already exist; without it a
// touching pair would go on under the old rule.
void Physics2DWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ignored_.Set(a, b, ignore, "Physics2D.IgnoreLayerCollision")) return;
    for (Collider2D* c : colliders_)
        for (b2Fixture* f : c->fixtures_) f->Refilter();
}
bool Physics2DWorld::GetIgnoreLayerCollision(int a, int b) const {
    return ignored_.Ignored(a, b);
}

// Creates the body at the transform's current pose from the stored settings, including a velocity
// saved by RemoveBody. A rigidbody that already has its body is left alone, so RebuildCollider can
// call this freely.
void Physics2DWorld::EnsureBody(Rigidbody2D* rb) {
    if (rb->body_) return;
    ++edits_;
    b2World& w = impl_->W();
    Transform* t = rb->transform();
    Vector3 p = t->position();
    float a = Angle2D(t);
    b2BodyDef d;
    d.type = rb->type_ == RigidbodyType2D::Dynamic ? b2_dynamicBody
             : rb->type_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                       : b2_staticBody;
    d.position = {p.x, p.y};
    d.angle = a;
    d.linearVelocity = B(rb->velocity_);
    d.angularVelocity = rb->angularVelocity_;
    d.linearDamping = std::max(0.f, rb->drag_);
    d.angularDamping = std::max(0.f, rb->angularDrag_);
    d.gravityScale = rb->gravityScale_;
    d.fixedRotation = Has(rb->constraints_, RigidbodyConstraints2D::FreezeRotation);
    d.bullet = rb->ccd_ == CollisionDetectionMode2D::Continuous;
    d.enabled = rb->simulated_;
    d.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->body_ = w.CreateBody(&d);
    rb->world_ = this;
    // The pose just used counts as seen; otherwise the next SyncTransforms would take it for a
    // move by game code.
    rb->seenPos_ = p;
    rb->SetSeenAngle(a);
    rb->bodyAngle_ = a;
    rb->seenVersion_ = rb->transform()->version();
    rb->rectTransform_ = t->isRect();
    bodies_.push_back(rb);
    // No fixtures exist yet, so the mass sits at the body's origin for now. RebuildCollider calls
    // UpdateMass again once it has added some.
    UpdateMass(rb);
}

// Lets Box2D work out mass, centre and inertia from the fixtures, then scales the result so that
// the total equals mass_. Has to run again after each change of fixtures or body type, as Box2D
// then falls back to its density-based mass.
void Physics2DWorld::UpdateMass(Rigidbody2D* rb) {
    b2Body* b = rb->body_;
    if (!b || b->GetType() != b2_dynamicBody) return;
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    float m = rb->mass_;
    // Inertia is given about the body's origin, so the share due to the centre's offset is taken
    // out before scaling and put back with the new mass. With mass 2, centre 1 away and I = 3,
    // iCenter is 1; a new mass of 4 gives 1 * 2 + 4 * 1 = 6.
    if (md.mass > 0) {
        float c2 = b2Dot(md.center, md.center);
        float iCenter = md.I - md.mass * c2;
        md.I = iCenter * (m / md.mass) + m * c2;
    } else {
        // Without area, as with no fixtures or with edges alone, there is nothing to scale: the
        // body becomes a point mass at its origin. Zero inertia means that torques don't turn it.
        md.center = {0, 0};
        md.I = 0;
    }
    md.mass = m;
    b->SetMassData(&md);
}

// Splits the attached colliders: those still active are kept and rebuilt on other bodies, while
// inactive or dying ones leave the world with their exit callbacks.
void Physics2DWorld::RemoveBody(Rigidbody2D* rb) {
    if (!rb->body_) return;
    ++edits_;
    // EnsureBody starts from these values, so a body that is disabled and enabled again carries on
    // at its old speed.
    rb->velocity_ = V(rb->body_->GetLinearVelocity());
    rb->angularVelocity_ = rb->body_->GetAngularVelocity();
    // Gathered before anything is removed, because RemoveCollider erases from colliders_ and would
    // upset a loop over it.
    std::vector<Collider2D*> attached, keep;
    for (Collider2D* c : colliders_)
        if (c->body_ == rb) attached.push_back(c);
    for (Collider2D* c : attached) {
        if (c->isActiveAndEnabled() && !c->gameObject()->isDestroying()) {
            DestroyFixtures(c);
            keep.push_back(c);
        } else {
            RemoveCollider(c, true);
        }
    }
    // DestroyBody frees the fixtures still attached, so the colliders had to let go of theirs
    // above or they would be left with dangling pointers.
    impl_->W().DestroyBody(rb->body_);
    rb->body_ = nullptr;
    rb->world_ = nullptr;
    hearing_.Forget();
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
    // Colliders left behind stand still on bodies of their own.
    for (Collider2D* c : keep) {
        c->body_ = nullptr;
        DestroyFixtures(c);
        c->seenVersion_ = ~0u;
        RebuildCollider(c);
    }
}

// world_ has to be set before RebuildCollider, which returns at once for a collider that isn't in
// this world. It also makes a repeated call do nothing.
void Physics2DWorld::AddCollider(Collider2D* c) {
    if (c->world_ == this) return;
    c->world_ = this;
    c->rectTransform_ = c->transform()->isRect();
    colliders_.push_back(c);
    RebuildCollider(c);
}

void Physics2DWorld::DestroyFixtures(Collider2D* c) {
    Rigidbody2D* rb = c->body_;
    // Destroying a fixture ends its touching contacts, and Box2D reports those through EndContact
    // even outside a step.
    for (b2Fixture* f : c->fixtures_) f->GetBody()->DestroyFixture(f);
    c->fixtures_.clear();
    if (c->ownBody_) {
        impl_->W().DestroyBody(c->ownBody_);
        c->ownBody_ = nullptr;
    }
    // Box2D recomputes the body's mass from density when a fixture goes, so the mass set by the
    // game is put back.
    if (rb && rb->body_) UpdateMass(rb);
}

void Physics2DWorld::RemoveCollider(Collider2D* c, bool fireExits) {
    if (c->world_ != this) return;
    ++edits_;
    DestroyFixtures(c);
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    if (c->inTriggers_) {
        triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), c), triggers_.end());
        c->inTriggers_ = false;
    }
    c->world_ = nullptr;
    c->body_ = nullptr;
    // Comes last because exit callbacks run game code, which may call back into this world and has
    // to find the collider already out of its lists.
    pairs_.Remove(c, fireExits, [this](Collider2D* s, Collider2D* o, Pair& p, bool selfIsA, int kind, int phase) {
        Deliver(s, o, p, selfIsA, kind, phase);
    });
}

// Replaces the collider's fixtures with new ones built from its current shapes, scale, material
// and body. The body is chosen first, since points are stored in that body's frame; at the end the
// state used is recorded for SyncTransforms to compare with.
void Physics2DWorld::RebuildCollider(Collider2D* c) {
    if (c->world_ != this) return;
    ++edits_;
    DestroyFixtures(c);
    b2World& w = impl_->W();
    Transform* ct = c->transform();
    Rigidbody2D* rb = c->GetComponentInParent<Rigidbody2D>();
    // A disabled or inactive rigidbody doesn't count, so the collider gets a static body of its
    // own. Rigidbody2D::OnEnable moves it over once the rigidbody comes up.
    if (rb && (!rb->enabled() || !rb->gameObject()->activeInHierarchy())) rb = nullptr;
    if (rb) EnsureBody(rb);
    if (c->body_ != rb) hearing_.Forget();
    c->body_ = rb;

    Vector3 cp = ct->position();
    float ca = Angle2D(ct);
    Vector3 scale = ct->lossyScale();
    b2Body* body;
    Vector2 bp;
    float ba;
    if (rb) {
        body = rb->body_;
        bp = V(body->GetPosition());
        ba = body->GetAngle();
        if (rb->transform() != ct) {
            // Measure from the transform, not the body, which lags a code move until the next sync.
            bp = rb->transform()->position();
            ba = Angle2D(rb->transform());
        }
    } else {
        b2BodyDef d;
        d.type = b2_staticBody;
        d.position = {cp.x, cp.y};
        d.angle = ca;
        c->ownBody_ = body = w.CreateBody(&d);
        bp = cp;
        ba = ca;
    }
    // On the collider's own object, or on a static body made at its pose, the frames coincide and
    // points need scaling alone.
    bool same = !rb || rb->transform() == ct;
    // Takes a point from the collider's space to the world and back into the body's frame. With
    // scale 1, an unturned child at (3, 0) and a body at (1, 0) turned by 90 degrees, the child's
    // origin is (2, 0) from the body and maps to (0, -2). The body's scale isn't divided out, as
    // Box2D bodies have none.
    auto map = [&](Vector2 p) -> Vector2 {
        Vector2 s = {p.x * scale.x, p.y * scale.y};
        if (same) return s;
        Vector2 world = Vector2(cp) + Rotate(s, ca);
        return Rotate(world - bp, -ba);
    };
    // Box2D has no ellipses, so the larger axis sets a circle's size: a scale of (2, -3) gives the
    // factor 3.
    float rscale = std::max(std::fabs(scale.x), std::fabs(scale.y));

    b2FixtureDef fd;
    // Density 1 just weighs the shapes against each other by area; UpdateMass scales the total to
    // the rigidbody's mass.
    fd.density = 1;
    fd.friction = std::max(0.f, c->friction());
    fd.restitution = std::max(0.f, c->bounciness());
    fd.isSensor = c->isTrigger_;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
    // CreateFixture copies the shape, so the callers can pass local variables that go away right
    // after.
    auto add = [&](const b2Shape& s) {
        fd.shape = &s;
        c->fixtures_.push_back(body->CreateFixture(&fd));
    };
    auto addPolygon = [&](const std::vector<Vector2>& pts, float radius) {
        // Box2D can't build a polygon without area, so slivers that come out of scaling or
        // triangulation are left out.
        if (pts.size() < 3 || std::fabs(SignedArea(pts)) < 1e-5f) return;
        // Big enough for both callers: convex outlines are checked against the limit first, and
        // the others arrive as triangles.
        b2Vec2 v[b2_maxPolygonVertices];
        for (size_t i = 0; i < pts.size(); ++i) v[i] = B(pts[i]);
        b2PolygonShape ps;
        ps.Set(v, (int32)pts.size());
        // The radius rounds the polygon outwards without moving its corners. The edge radius comes
        // on top of the thin skin Box2D gives polygons itself.
        ps.m_radius = b2_polygonRadius + radius;
        add(ps);
    };
    for (const ColliderShape2D& s : c->Shapes()) {
        if (s.kind == ColliderShape2D::Circle) {
            if (s.radius * rscale <= 0) continue;
            b2CircleShape cs;
            cs.m_p = B(map(s.center));
            cs.m_radius = s.radius * rscale;
            add(cs);
        } else if (s.kind == ColliderShape2D::Polygon) {
            std::vector<Vector2> pts;
            for (Vector2 p : s.points) pts.push_back(map(p));
            // Welding follows scaling because kWeld is a distance in world units: corners 0.5
            // apart at a scale of 0.01 end up 0.005 apart and merge.
            pts = Weld(pts, true);
            if (pts.size() < 3) continue;
            // A negative scale on one axis mirrors the outline and turns its winding round, and
            // Triangulate needs it counter-clockwise.
            if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
            // A Box2D polygon must be convex and has a limited number of corners. An outline that
            // breaks either rule is cut into triangles, so one collider can end up with many
            // fixtures.
            if (pts.size() <= (size_t)b2_maxPolygonVertices && IsConvex(pts)) addPolygon(pts, s.radius);
            else
                for (auto& tri : Triangulate(pts)) addPolygon(tri, s.radius);
        } else {
            std::vector<Vector2> pts;
            for (Vector2 p : s.points) pts.push_back(map(p));
            pts = Weld(pts, false);
            // An edge needs two ends; a chain welded down to one point builds nothing.
            if (pts.size() < 2) continue;
            // Box2D chains collide on one side only; the games' edges block both ways.
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                b2EdgeShape es;
                es.SetTwoSided(B(pts[i]), B(pts[i + 1]));
                add(es);
            }
        }
    }
    // inTriggers_ tells whether the collider is in triggers_, so repeated rebuilds don't list it
    // twice.
    if (c->inTriggers_ != c->isTrigger_) {
        if (c->isTrigger_) triggers_.push_back(c);
        else triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), c), triggers_.end());
        c->inTriggers_ = c->isTrigger_;
    }
    // Records the state the fixtures were made from. SyncTransforms compares against it, so
    // leaving one of these out would cause needless rebuilds or miss a change.
    c->seenVersion_ = ct->version();
    c->seenScale_ = scale;
    c->seenPos_ = cp;
    c->seenAngle_ = ca;
    c->seenLayer_ = c->gameObject()->layer();
    // Adding fixtures with density made Box2D recompute the mass, so the game's value is set once
    // more.
    if (rb) UpdateMass(rb);
}

void Physics2DWorld::OnComponentDestroyed(Component* c) {
    // OnDestroy already unhooked them; this catches a component destroyed before it ever woke.
    if (auto col = dynamic_cast<Collider2D*>(c); col && col->world_ == this) RemoveCollider(col, true);
    if (auto rb = dynamic_cast<Rigidbody2D*>(c); rb && rb->world_ == this) RemoveBody(rb);
}

// Carries moves, layer changes and scale changes made by game code into Box2D. Bodies are handled
// first, then colliders, which may need moving, refiltering or a rebuild.
void Physics2DWorld::SyncTransforms() {
    // An unchanged mark means there is nothing to look for, which keeps repeated calls cheap.
    // While a body or collider sits on a rect transform the mark isn't relied on, and its pose is
    // looked at on each call.
    if (!syncAlways_ && Mark() == synced_) return;
    syncAlways_ = false;
    for (Rigidbody2D* rb : bodies_) {
        syncAlways_ |= rb->rectTransform_;
        Transform* t = rb->transform();
        // A root transform untouched since it was read can't have moved (a parent's move leaves no mark).
        if (t->version() == rb->seenVersion_ && !rb->rectTransform_ && !t->parent()) continue;
        Vector3 p = t->position();
        float a = Angle2D(t);
        rb->seenVersion_ = t->version();
        // The version can rise while the pose stays the same. Skipping then keeps a sleeping body
        // asleep and its proxies where they are.
        if (p == rb->seenPos_ && a == rb->SeenAngle()) continue;
        rb->body_->SetTransform({p.x, p.y}, a);
        // SetTransform by itself leaves a sleeping body asleep, and it would then hang where it
        // was put, without falling.
        if (rb->body_->GetType() != b2_staticBody) rb->body_->SetAwake(true);
        rb->seenPos_ = p;
        rb->SetSeenAngle(a);
        rb->bodyAngle_ = a;
    }
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D* c = colliders_[i];
        Transform* t = c->transform();
        syncAlways_ |= c->rectTransform_;
        int layer = c->gameObject()->layer();
        // The layer isn't part of the transform's version, so it is compared on its own. Refilter
        // makes Box2D judge existing contacts by the new layer.
        if (layer != c->seenLayer_) {
            c->seenLayer_ = layer;
            for (b2Fixture* f : c->fixtures_) f->Refilter();
        }
        // The pose of a collider on its own body is compared without asking the version first,
        // because a parent's move changes the pose but leaves the version as it was.
        if (c->ownBody_) {
            Vector3 p = t->position();
            float a = Angle2D(t);
            if (p != c->seenPos_ || a != c->seenAngle_) {
                c->ownBody_->SetTransform({p.x, p.y}, a);
                c->seenPos_ = p;
                c->seenAngle_ = a;
            }
        }
        if (t->version() != c->seenVersion_) {
            Rigidbody2D* rb = c->body_;
            // True when the version went exactly from the value before Step's write to the one
            // after it. If Step took it from 7 to 9, then 7 seen and 9 now means nobody else
            // wrote, while 10 means game code did. Objects with a parent take the full check
            // below.
            bool stepMoved = rb && rb->transform() == t && !t->parent() && c->seenVersion_ == rb->writtenFrom_ &&
                             t->version() == rb->writtenTo_;
            c->seenVersion_ = t->version();
            if (stepMoved) continue;  // only the step's write-back, which keeps the scale
            // The scale is baked into the fixtures' points, so a change of scale means building
            // them again.
            bool rebuild = t->lossyScale() != c->seenScale_;
            if (!rebuild && c->body_ && c->body_->transform() != t) {
                // A child collider moved against its body.
                Transform* bt = c->body_->transform();
                Vector3 rel = bt->InverseTransformPoint(t->position());
                Vector3 was = bt->InverseTransformPoint(c->seenPos_);
                rebuild = (rel - was).sqrMagnitude() > 1e-10f || std::fabs(WrapPi(Angle2D(t) - Angle2D(bt)) -
                                                                           WrapPi(c->seenAngle_ - c->body_->SeenAngle())) > 1e-6f;
            }
            if (rebuild) RebuildCollider(c);
        }
    }
    // Read afresh at the end, so that rebuilds made above count as seen.
    synced_ = Mark();
}

void Physics2DWorld::FixedStep() { Step(Time::fixedDeltaTime()); }

void Physics2DWorld::Step(float dt) {
    // The null case: a game without bodies never builds a world.
    if (colliders_.empty() && bodies_.empty()) {
        if (!pairs_.empty()) pairs_.clear();
        return;
    }
    // Turns away zero, negative and NaN steps; the moves below divide by dt.
    if (!(dt > 0)) return;
    b2World& w = impl_->W();
    // The gravity field can be set without going through Physics2D::set_gravity, so it is copied
    // over for each step.
    w.SetGravity(B(gravity));
    // Without this the write-back below would overwrite moves that game code made since the last
    // sync.
    SyncTransforms();

    // A member, so its memory is reused from step to step. Its entries match bodies_ by index, so
    // that list must not change before the write-back.
    std::vector<Saved>& saved = saved_;
    saved.resize(bodies_.size());
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody2D* rb = bodies_[i];
        b2Body* b = rb->body_;
        // Taken before the solver changes the velocity through contacts.
        rb->preVelocity_ = V(b->GetLinearVelocity());
        // saved[i] is read back only for a move or a frozen axis
        if (!rb->hasMove_ && !rb->hasMoveRot_ && rb->constraints_ == RigidbodyConstraints2D::None) {
            // A body asleep both before and after the step can't have moved, which lets the
            // write-back skip it.
            rb->asleep_ = !b->IsAwake();
            continue;
        }
        rb->asleep_ = false;
        saved[i] = {V(b->GetPosition()), V(b->GetLinearVelocity()), b->GetAngularVelocity()};
        if (!b->IsEnabled() || b->GetType() == b2_staticBody) {
            if (b->GetType() == b2_staticBody && (rb->hasMove_ || rb->hasMoveRot_)) {
                b->SetTransform(rb->hasMove_ ? B(rb->movePos_) : b->GetPosition(),
                                rb->hasMoveRot_ ? rb->moveRot_ * kDeg2Rad : b->GetAngle());
            }
            rb->hasMove_ = rb->hasMoveRot_ = false;
            continue;
        }
        if (rb->hasMove_) {
            Vector2 d = rb->movePos_ - V(b->GetPosition());
            // Box2D caps a step's travel; a longer move is a jump anyway.
            if (d.magnitude() > 0.9f * b2_maxTranslation) {
                b->SetTransform(B(rb->movePos_), b->GetAngle());
                // With the flag cleared, no saved velocity is put back after the step: a jump
                // hasn't touched the body's own.
                rb->hasMove_ = false;
            } else {
                // Chooses the velocity that covers the distance in exactly one step: 0.5 units
                // with dt = 0.02 gives 25. The body's own velocity comes back from saved
                // afterwards.
                b->SetLinearVelocity(B(d / dt));
            }
        }
        // The wrap picks the short way round: from 170 to -170 degrees the raw difference is -340,
        // and the body turns by 20 instead.
        if (rb->hasMoveRot_) b->SetAngularVelocity(WrapPi(rb->moveRot_ * kDeg2Rad - b->GetAngle()) / dt);
        if (rb->hasMove_ || rb->hasMoveRot_) b->SetAwake(true);
        // Only touch the velocity when a frozen axis moves: setting it wakes the body.
        b2Vec2 v = b->GetLinearVelocity();
        // Runs after the velocities for requested moves are set, so a frozen axis wins over
        // MovePosition.
        bool changed = false;
        if (Has(rb->constraints_, RigidbodyConstraints2D::FreezePositionX) && v.x != 0) v.x = 0, changed = true;
        if (Has(rb->constraints_, RigidbodyConstraints2D::FreezePositionY) && v.y != 0) v.y = 0, changed = true;
        if (changed) b->SetLinearVelocity(v);
    }

    // The iteration counts are raised to at least 1, whatever the fields hold.
    w.Step(dt, std::max(1, velocityIterations), std::max(1, positionIterations));

    // The write-back below leaves nothing for SyncTransforms to find: when nothing else moved since its last
    // look, the mark moves on with it.
    bool synced = synced_ == Mark();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody2D* rb = bodies_[i];
        b2Body* b = rb->body_;
        if (!b->IsEnabled() || b->GetType() == b2_staticBody) continue;
        // Box2D moves no body that sleeps through the step.
        if (rb->asleep_ && !b->IsAwake()) continue;
        // The velocity was just a means to reach the target. Putting the old one back keeps the
        // body from flying on after the move.
        if (rb->hasMove_) b->SetLinearVelocity(B(saved[i].vel));
        if (rb->hasMoveRot_) b->SetAngularVelocity(saved[i].angVel);
        rb->hasMove_ = rb->hasMoveRot_ = false;
        bool fx = Has(rb->constraints_, RigidbodyConstraints2D::FreezePositionX);
        bool fy = Has(rb->constraints_, RigidbodyConstraints2D::FreezePositionY);
        if (fx || fy) {
            // Gravity and contacts may still have pushed a frozen axis during the step, so
            // position and velocity are put back. Both are written only when they differ, as
            // SetTransform updates the proxies and a new velocity can wake the body.
            b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
            bool vChanged = (fx && v.x != 0) || (fy && v.y != 0);
            if (fx) { p.x = saved[i].pos.x; v.x = 0; }
            if (fy) { p.y = saved[i].pos.y; v.y = 0; }
            if (p.x != b->GetPosition().x || p.y != b->GetPosition().y) b->SetTransform(p, b->GetAngle());
            if (vChanged) b->SetLinearVelocity(v);
        }
        // Write the pose back; remember what the transform reads so a code move stands out. The body keeps
        // its exact pose (pushing the transform's rounded reading back would move every proxy in the broad
        // phase each step).
        Vector2 bp = V(b->GetPosition());
        float ba = b->GetAngle();
        bool moved = bp.x != rb->seenPos_.x || bp.y != rb->seenPos_.y;
        // Compared with the body's own last angle, not with the transform's reading, which is
        // wrapped to one turn and rounded and so could differ from the body with no turn made.
        bool turned = ba != rb->bodyAngle_;
        if (!moved && !turned) continue;
        Transform* t = rb->transform();
        // The versions before and after the write let SyncTransforms recognise this change as the
        // step's own and skip its checks.
        unsigned from = t->version();
        if (!t->parent()) {
            // A root's pose is its local one: what is written is what reads back.
            if (moved) {
                // Box2D knows nothing of z, so the depth the game chose is kept.
                Vector3 p = {bp.x, bp.y, t->localPosition().z};
                t->set_localPosition(p);
                rb->seenPos_ = p;
            }
            if (turned) {
                t->set_localRotation(ZTurn(ba * kRad2Deg));
                // Stores the rotation and puts off the atan2: SeenAngle works it out when
                // something asks for the angle.
                rb->seenRot_ = t->localRotation();
                rb->seenAngleDue_ = true;
            }
        } else {
            if (moved) t->set_position({bp.x, bp.y, t->position().z});
            if (turned) t->set_rotation(ZTurn(ba * kRad2Deg));
            // Below a parent the value passes through the parent's transform, and rounding can
            // make it read back slightly different. Storing the reading keeps that from looking
            // like a move by game code.
            rb->seenPos_ = t->position();
            rb->SetSeenAngle(Angle2D(t));
        }
        rb->bodyAngle_ = ba;
        rb->seenVersion_ = t->version();
        rb->writtenFrom_ = from;
        rb->writtenTo_ = t->version();
    }
    if (synced) synced_ = Mark();

    // Box2D counted its touching pairs as they began and ended; our own pass adds the pairs it skips.
    pairs_.BeginStep();
    // Box2D makes no contacts between two bodies when neither is dynamic. This pass tests triggers
    // on static and kinematic bodies against others of that sort; pairs with a dynamic body are
    // left out, since Box2D reports them itself.
    for (Collider2D* c : triggers_) {
        if (c->fixtures_.empty()) continue;
        b2Body* body = c->fixtures_.front()->GetBody();
        if (!body->IsEnabled() || body->GetType() == b2_dynamicBody) continue;
        for (b2Fixture* f : c->fixtures_) {
            for (int ci = 0; ci < ProxyCount(f); ++ci) {
                struct Query : b2QueryCallback {
                    std::vector<b2Fixture*>* found;
                    bool ReportFixture(b2Fixture* g) override {
                        found->push_back(g);
                        return true;
                    }
                } q;
                found_.clear();
                q.found = &found_;
                w.QueryAABB(&q, f->GetAABB(ci));
                for (b2Fixture* g : found_) {
                    b2Body* gb = g->GetBody();
                    Collider2D* other = ColliderOf(g);
                    if (gb == body || gb->GetType() == b2_dynamicBody || !other || other == c) continue;
                    if (!impl_->ShouldCollide(f, g)) continue;
                    // Skips pairs already found this step, for instance when the partner is a
                    // trigger too and had its turn earlier, or when another fixture of the same
                    // collider matched.
                    if (pairs_.TouchingNow(c, other)) continue;
                    // The query compares bounding boxes alone, so the real shapes still have to be
                    // tested, child by child, until one pair overlaps.
                    bool hit = false;
                    for (int gi = 0; gi < g->GetShape()->GetChildCount() && !hit; ++gi)
                        hit = b2TestOverlap(f->GetShape(), ci, g->GetShape(), gi, body->GetTransform(), gb->GetTransform());
                    if (!hit) continue;
                    bool first;
                    Pair& p = pairs_.Touch(c, other, first);
                    p.points.clear();
                    ContactTable<Pair>::Hear(p, c, other, true, hearing_, kHooks2D);
                }
            }
        }
    }
    auto hear = [this](Pair& p) {
        Collider2D* a = p.a.get();
        Collider2D* b = p.b.get();
        if (a && b) ContactTable<Pair>::Hear(p, a, b, a->isTrigger_ || b->isTrigger_, hearing_, kHooks2D);
    };
    // Contact points cost a manifold each, and only a collision's listeners read them or the velocity.
    auto prepare = [this](Pair& p) {
        p.points.clear();
        // Stops for triggers and for pairs nobody listens to. Deliver makes up for this if a
        // listener appears during the callbacks.
        if (p.trigger || !p.heard) return;
        p.relVel = RelativeVelocity(p.a->body_, p.b->body_, !p.entered);
        if (p.hasPoints) FillPairPoints(p);
    };
    auto deliver = [this](Collider2D* s, Collider2D* o, Pair& p, bool selfIsA, int kind, int phase) {
        Deliver(s, o, p, selfIsA, kind, phase);
    };
    // Comes when the poses are written back and Box2D has left its step: callbacks run game code,
    // and Box2D forbids creating or destroying bodies inside a step.
    pairs_.DeliverHeard<Collider2D>(hearing_, kHooks2D, hear, prepare, deliver);
}

// Appends the points of one Box2D contact, as seen from the pair's a.
void Physics2DWorld::FillPoints(Pair& p, b2Contact* k, Collider2D* ca) {
    b2WorldManifold wm;
    k->GetWorldManifold(&wm);
    Vector2 n = V(wm.normal);  // from fixture A to fixture B
    // Makes the stored normal point from b towards a, whichever of them Box2D took as fixture A.
    // Contacts2D::Fill relies on this when it flips the normal for b.
    if (p.a.get() == ca) n = -n;
    for (int i = 0; i < k->GetManifold()->pointCount; ++i) {
        ContactPoint2D cp;
        cp.point = V(wm.points[i]);
        cp.normal = n;
        // Negative where the shapes overlap.
        cp.separation = wm.separations[i];
        cp.collider = p.b.get();
        cp.otherCollider = p.a.get();
        cp.relativeVelocity = p.relVel;
        p.points.push_back(cp);
    }
}

// Every touching contact of the pair, in the order of Box2D's contact list: a body's own list keeps that
// order (both put the newest first), so the shorter list of a moving side's body serves.
void Physics2DWorld::FillPairPoints(Pair& p) {
    Collider2D* a = p.a.get();
    Collider2D* b = p.b.get();
    // Without fixtures there is no body to ask. Otherwise the first fixture is enough, since a
    // collider's fixtures share one body.
    if (!a || !b || a->fixtures_.empty() || b->fixtures_.empty()) return;
    b2Body* body = a->fixtures_.front()->GetBody();
    // Two static bodies can't be in contact, so if a's body is static, b's isn't. This also avoids
    // walking the list of a ground that much else rests on.
    if (body->GetType() == b2_staticBody) body = b->fixtures_.front()->GetBody();
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
        b2Contact* k = e->contact;
        // A contact exists as soon as the bounding boxes overlap, so the list also holds pairs
        // whose shapes don't touch.
        if (!k->IsTouching() || !k->IsEnabled()) continue;
        Collider2D* ca = ColliderOf(k->GetFixtureA());
        Collider2D* cb = ColliderOf(k->GetFixtureB());
        if ((ca == a && cb == b) || (ca == b && cb == a)) FillPoints(p, k, ca);
    }
}

// A listener came up during this step's callbacks: find the pair's contacts again from a's bodies.
void Physics2DWorld::FillPointsLate(Pair& p) {
    // Set first, so that later listeners of this pair use the points found here instead of
    // searching again.
    p.hasPoints = true;
    p.points.clear();  // what an earlier hearing left
    Collider2D* a = p.a.get();
    Collider2D* b = p.b.get();
    if (!a || !b) return;
    for (b2Fixture* f : a->fixtures_)
        for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next) {
            b2Contact* k = e->contact;
            if (!k->IsTouching() || !k->IsEnabled()) continue;
            b2Fixture* fa = k->GetFixtureA();
            b2Fixture* fb = k->GetFixtureB();
            // The loop walks the same body's list once for each of a's fixtures. Accepting just
            // the contacts of f itself keeps a contact from being added several times.
            if ((fa == f && ColliderOf(fb) == b) || (fb == f && ColliderOf(fa) == b)) FillPoints(p, k, ColliderOf(fa));
        }
}

void Physics2DWorld::Deliver(Collider2D* self, Collider2D* other, Pair& p, bool selfIsA, int kind, int phase) {
    GameObject* go = self->gameObject();
    // Leaves before any work when self has no listener for this kind and phase.
    if (!go || !(hearing_.Of(self) & kHooks2D.hook[kind][phase])) return;
    // An earlier callback may have destroyed or deactivated the object.
    if (go->isDestroying() || !go->activeInHierarchy()) return;
    if (kind == 1 && phase != 2 && !p.heard) {
        // A listener that came up in this step's callbacks: the step measured nothing for it yet.
        p.relVel = RelativeVelocity(p.a->body_, p.b->body_, phase == 0);
        p.heard = true;
    }
    // Exits skip the search, because by then there may be no contact left to read points from.
    if (kind == 1 && phase != 2 && !p.hasPoints) FillPointsLate(p);
    DeliverContact<Contacts2D>(self, other, p, selfIsA, kind, phase);
}

// ---- queries ----
namespace {
// Collects the fixtures whose boxes overlap the query box; returning true keeps the query going.
// Callers test the real shapes afterwards.
struct FixtureQuery : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};

// The null test has to come first, as a fixture may carry no collider.
bool Usable(const Collider2D* c, int mask, bool triggers) {
    return c && PassesMask(c, mask) && (triggers || !c->isTrigger());
}

// Every collider whose shapes overlap shape at xf, filtered by accept.
template <typename Accept>
std::vector<Collider2D*> OverlapShape(b2World& w, const b2Shape& shape, const b2Transform& xf, Accept accept) {
    std::vector<Collider2D*> out;
    // Keeps a collider with several fixtures from being listed twice. It is entered after a real
    // overlap, so a miss on one fixture doesn't keep the next from being tested.
    std::set<Collider2D*> seen;
    for (int ci = 0; ci < shape.GetChildCount(); ++ci) {
        b2AABB box;
        shape.ComputeAABB(&box, xf, ci);
        FixtureQuery q;
        w.QueryAABB(&q, box);
        for (b2Fixture* g : q.found) {
            Collider2D* c = ColliderOf(g);
            if (!c || seen.count(c) || !accept(c)) continue;
            for (int gi = 0; gi < g->GetShape()->GetChildCount(); ++gi)
                if (b2TestOverlap(&shape, ci, g->GetShape(), gi, xf, g->GetBody()->GetTransform())) {
                    seen.insert(c);
                    out.push_back(c);
                    break;
                }
        }
    }
    std::sort(out.begin(), out.end(), Topmost);
    return out;
}

std::vector<Collider2D*> PointAll(Physics2DWorld& pw, Vector2 p, int mask, bool triggers) {
    std::vector<Collider2D*> out;
    // Asks hasWorld so that a query in a game without physics doesn't create a world.
    if (!pw.hasWorld()) return out;
    pw.SyncTransforms();
    b2World& w = *pw.impl().world;
    FixtureQuery q;
    b2AABB box;
    // The small box just gathers candidates; TestPoint below decides on the exact point.
    box.lowerBound = {p.x - 0.001f, p.y - 0.001f};
    box.upperBound = {p.x + 0.001f, p.y + 0.001f};
    w.QueryAABB(&q, box);
    for (b2Fixture* f : q.found) {
        Collider2D* c = ColliderOf(f);
        if (!Usable(c, mask, triggers)) continue;
        if (std::find(out.begin(), out.end(), c) != out.end()) continue;
        // Box2D edges contain no points, so an EdgeCollider2D isn't found this way.
        if (f->TestPoint(B(p))) out.push_back(c);
    }
    std::sort(out.begin(), out.end(), Topmost);
    return out;
}

std::vector<Collider2D*> CircleAll(Vector2 p, float r, const std::function<bool(Collider2D*)>& accept) {
    auto& pw = World();
    // Written as !(r >= 0) to turn away NaN as well as negatives. A radius of 0 is let through and
    // raised to 0.0001 below.
    if (!pw.hasWorld() || !(r >= 0)) return {};
    pw.SyncTransforms();
    b2CircleShape s;
    s.m_p = B(p);
    s.m_radius = std::max(r, 1e-4f);
    // The centre is already in m_p, so the transform has nothing to add.
    b2Transform xf;
    xf.SetIdentity();
    return OverlapShape(*pw.impl().world, s, xf, accept);
}

std::vector<Collider2D*> BoxAll(Vector2 p, Vector2 size, float angle, int mask) {
    auto& pw = World();
    if (!pw.hasWorld()) return {};
    pw.SyncTransforms();
    b2PolygonShape s;
    // The limits keep the box valid when the size is zero or negative: (0, 2) gives half extents
    // 0.001 and 1.
    s.SetAsBox(std::max(std::fabs(size.x) / 2, 1e-3f), std::max(std::fabs(size.y) / 2, 1e-3f));
    b2Transform xf(B(p), b2Rot(angle * kDeg2Rad));
    bool trig = pw.queriesHitTriggers;
    return OverlapShape(*pw.impl().world, s, xf, [&](Collider2D* c) { return Usable(c, mask, trig); });
}

}  // namespace

Vector2 Physics2D::gravity() { return World().gravity; }
void Physics2D::set_gravity(Vector2 g) {
    auto& w = World();
    w.gravity = g;
    // Without a world the field is enough, as it is read when the world is created.
    if (w.hasWorld()) {
        w.impl().world->SetGravity(B(g));
        // A sleeping body would not notice the new gravity, so dynamic bodies are woken; the
        // others keep their state.
        for (b2Body* b = w.impl().world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(b->GetType() == b2_dynamicBody || b->IsAwake());
    }
}
int Physics2D::velocityIterations() { return World().velocityIterations; }
void Physics2D::set_velocityIterations(int n) { World().velocityIterations = std::max(1, n); }
int Physics2D::positionIterations() { return World().positionIterations; }
void Physics2D::set_positionIterations(int n) { World().positionIterations = std::max(1, n); }
bool Physics2D::queriesHitTriggers() { return World().queriesHitTriggers; }
void Physics2D::set_queriesHitTriggers(bool on) { World().queriesHitTriggers = on; }
bool Physics2D::queriesStartInColliders() { return World().queriesStartInColliders; }
void Physics2D::set_queriesStartInColliders(bool on) { World().queriesStartInColliders = on; }
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) { World().IgnoreLayerCollision(a, b, ignore); }
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return World().GetIgnoreLayerCollision(a, b); }
void Physics2D::SyncTransforms() { World().SyncTransforms(); }

// Lists at most one hit per collider, nearest first. Colliders around the origin come from a point
// query when queriesStartInColliders is on, and the rest from a Box2D ray cast that keeps each
// collider's closest hit.
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto& pw = World();
    std::vector<RaycastHit2D> hits;
    if (!pw.hasWorld()) return hits;
    bool trig = pw.queriesHitTriggers;
    Vector2 dir = direction.normalized();
    // A negative or NaN distance becomes 0, which skips the cast and leaves just the test at the
    // origin.
    if (!(distance >= 0)) distance = 0;
    float len = std::min(distance, kMaxRay);
    auto fill = [](RaycastHit2D& h, Collider2D* c) {
        h.collider = c;
        h.rigidbody = c->attachedRigidbody();
        h.transform = c->transform();
    };
    // PointAll syncs the transforms itself; the other branch has to do it for the cast below.
    if (pw.queriesStartInColliders) {
        for (Collider2D* c : PointAll(pw, origin, layerMask, trig)) {
            RaycastHit2D h;
            fill(h, c);
            h.point = origin;
            // Inside a shape there is no surface to take a normal from, so it points back along
            // the ray.
            h.normal = -dir;
            hits.push_back(h);
        }
    } else {
        pw.SyncTransforms();
    }
    if (dir.sqrMagnitude() > 0 && len > 0) {
        struct Ray : b2RayCastCallback {
            std::map<Collider2D*, RaycastHit2D> best;
            std::vector<RaycastHit2D>* inside;
            int mask;
            bool trig;
            float len;
            float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
                Collider2D* c = ColliderOf(f);
                // The return value steers Box2D: -1 ignores the fixture and 1 goes on with the
                // full ray. Returning the fraction would shorten the ray and lose the colliders
                // behind this one.
                if (!Usable(c, mask, trig)) return -1;
                // Already listed by the test at the origin, so it must not appear a second time.
                for (auto& h : *inside)
                    if (h.collider == c) return 1;
                auto it = best.find(c);
                // Box2D reports fixtures in no fixed order, and a collider may have several, so a
                // farther hit must not replace a nearer one.
                if (it != best.end() && it->second.fraction <= fraction) return 1;
                RaycastHit2D h;
                h.collider = c;
                h.point = V(p);
                h.normal = V(n);
                h.fraction = fraction;
                h.distance = fraction * len;
                best[c] = h;
                return 1;
            }
        } cb;
        cb.inside = &hits;
        cb.mask = layerMask;
        cb.trig = trig;
        cb.len = len;
        pw.impl().world->RayCast(&cb, B(origin), B(origin + dir * len));
        for (auto& [c, h] : cb.best) {
            RaycastHit2D hh = h;
            fill(hh, c);
            // Unity reports the fraction of the requested distance.
            hh.fraction = distance > 0 && distance < kMaxRay ? hh.distance / distance : hh.fraction;
            hits.push_back(hh);
        }
    }
    // The map is ordered by pointer, which means nothing to callers. Topmost settles hits at equal
    // distance.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return Topmost(a.collider, b.collider);
    });
    return hits;
}

// Runs the full RaycastAll and takes the nearest hit, so it costs as much; with no hit the result
// is a default RaycastHit2D.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto all = RaycastAll(origin, direction, distance, layerMask);
    return all.empty() ? RaycastHit2D{} : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 p, int layerMask) {
    auto& pw = World();
    return PointAll(pw, p, layerMask, pw.queriesHitTriggers);
}
Collider2D* Physics2D::OverlapPoint(Vector2 p, int layerMask) {
    auto all = OverlapPointAll(p, layerMask);
    return all.empty() ? nullptr : all.front();
}
std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 p, float radius, int layerMask) {
    bool trig = World().queriesHitTriggers;
    return CircleAll(p, radius, [&](Collider2D* c) { return Usable(c, layerMask, trig); });
}
Collider2D* Physics2D::OverlapCircle(Vector2 p, float radius, int layerMask) {
    auto all = OverlapCircleAll(p, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}
int Physics2D::OverlapCircle(Vector2 p, float radius, const ContactFilter2D& filter, std::vector<Collider2D*>& results) {
    // The filter alone decides here: queriesHitTriggers plays no part. Earlier contents of results
    // are replaced.
    results = CircleAll(p, radius, [&](Collider2D* c) { return filter.Accepts(c); });
    return (int)results.size();
}
std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 p, Vector2 size, float angle, int layerMask) {
    return BoxAll(p, size, angle, layerMask);
}
Collider2D* Physics2D::OverlapBox(Vector2 p, Vector2 size, float angle, int layerMask) {
    auto all = BoxAll(p, size, angle, layerMask);
    return all.empty() ? nullptr : all.front();
}
int Physics2D::OverlapCollider(const Collider2D* self, const ContactFilter2D& filter, std::vector<Collider2D*>& results) {
    // Cleared before the checks, so an early return also leaves an empty list to match the count
    // of 0.
    results.clear();
    if (!self) {
        Debug::LogError("Physics2D.OverlapCollider: no collider given");
        return 0;
    }
    auto& pw = World();
    if (!pw.hasWorld() || self->fixtures_.empty()) return 0;
    pw.SyncTransforms();
    // OverlapShape removes duplicates for one fixture of self; this set does so across all of
    // them.
    std::set<Collider2D*> seen;
    for (b2Fixture* f : self->fixtures_) {
        // The shape's points are in its body's frame, so the body's transform places it in the
        // world. The collider itself is left out, as its own fixtures would overlap.
        for (Collider2D* c : OverlapShape(*pw.impl().world, *f->GetShape(), f->GetBody()->GetTransform(),
                                          [&](Collider2D* c) { return c != self && filter.Accepts(c); }))
            if (seen.insert(c).second) results.push_back(c);
    }
    // The lists found for the separate fixtures were sorted on their own, so the joined list needs
    // sorting again.
    std::sort(results.begin(), results.end(), Topmost);
    return (int)results.size();
}
int Physics2D::OverlapCollider(const Collider2D* self, const ContactFilter2D& filter, Collider2D** results, int capacity) {
    std::vector<Collider2D*> all;
    OverlapCollider(self, filter, all);
    // Returns how many were written, not how many overlap: five overlaps with capacity 3 write the
    // three topmost and return 3. A negative capacity counts as 0.
    int n = std::min((int)all.size(), std::max(0, capacity));
    for (int i = 0; i < n; ++i) results[i] = all[i];
    return n;
}

}  // namespace engine
