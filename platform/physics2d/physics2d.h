// 2D bodies, colliders, contacts and queries; simulated over Box2D in the fixed step.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/context.h"
#include "platform/physics2d/contact_dispatch.h"
#include "platform/physics2d/layers.h"

class b2Body;
class b2Contact;
class b2Fixture;

namespace engine {

class Rigidbody2D;
class Physics2DWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class CollisionDetectionMode2D { Discrete, Continuous };

enum class RigidbodyConstraints2D : int {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return RigidbodyConstraints2D((int)a | (int)b);
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return RigidbodyConstraints2D((int)a & (int)b);
}
constexpr RigidbodyConstraints2D operator~(RigidbodyConstraints2D a) { return RigidbodyConstraints2D(~(int)a & 7); }
constexpr bool Has(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) { return ((int)set & (int)flag) != 0; }

struct PhysicsMaterial2D {
    std::string name;
    float friction = 0.4f;
    float bounciness = 0;
};

struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;  // points from the other collider towards this one
    float separation = 0;
    Collider2D* collider = nullptr;       // the other one
    Collider2D* otherCollider = nullptr;  // the receiver's own
    Vector2 relativeVelocity;
};

// What a contact callback receives; collider, rigidbody, gameObject and transform are the other side's.
class Collision2D {
public:
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    std::vector<ContactPoint2D> contacts;
    Vector2 relativeVelocity;  // the other body's velocity less this one's, as the contact began
    bool enabled = true;
    int contactCount() const { return (int)contacts.size(); }
    ContactPoint2D GetContact(int i) const { return contacts.at(i); }
};

struct ContactFilter2D {
    bool useTriggers = false;
    bool useLayerMask = false;
    LayerMask layerMask = -1;
    bool useDepth = false;
    float minDepth = -Mathf::Infinity, maxDepth = Mathf::Infinity;
    void SetLayerMask(LayerMask m) { layerMask = m; useLayerMask = true; }
    void ClearLayerMask() { useLayerMask = false; }
    void SetDepth(float lo, float hi) { minDepth = lo; maxDepth = hi; useDepth = true; }
    ContactFilter2D NoFilter() const { ContactFilter2D f; f.useTriggers = true; return f; }
    bool Accepts(const Collider2D* c) const;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    float fraction = 0;
    explicit operator bool() const { return collider != nullptr; }
};

// The shapes a collider stands for, in its own unscaled space (offset already applied).
struct ColliderShape2D {
    enum Kind { Circle, Polygon, Chain } kind = Polygon;
    std::vector<Vector2> points;  // polygon corners or chain points
    Vector2 center;               // circle centre
    float radius = 0;
};

class Collider2D : public Behaviour {
public:
    Collider2D() { quietHooks_ = ~0u; }  // takes no contact callbacks itself
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool t);
    Vector2 offset() const { return offset_; }
    void set_offset(Vector2 o);
    std::shared_ptr<PhysicsMaterial2D> sharedMaterial() const { return material_; }
    void set_sharedMaterial(std::shared_ptr<PhysicsMaterial2D> m);
    float friction() const;
    float bounciness() const;
    Rigidbody2D* attachedRigidbody() const;
    // World box around the collider's shapes (zero size while the collider is not in the simulation).
    Bounds bounds() const;
    bool OverlapPoint(Vector2 p) const;
    bool IsTouching(const Collider2D* other) const;
    int OverlapCollider(const ContactFilter2D& filter, std::vector<Collider2D*>& results) const;
    int OverlapCollider(const ContactFilter2D& filter, Collider2D** results, int capacity) const;

    virtual std::vector<ColliderShape2D> Shapes() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Rebuilds the fixtures after a shape change.
    void Refresh();

private:
    friend class HearingCache;
    unsigned hearsAt_ = 0, hears_ = 0;  // HearingCache
    friend class Physics2DWorld;
    friend class Rigidbody2D;
    friend class Physics2D;
    bool isTrigger_ = false;
    Vector2 offset_;
    std::shared_ptr<PhysicsMaterial2D> material_;
    // Simulation state, owned by the world.
    Physics2DWorld* world_ = nullptr;
    Rigidbody2D* body_ = nullptr;  // the body its fixtures hang on, or null for its own static body
    b2Body* ownBody_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    unsigned seenVersion_ = ~0u;
    Vector3 seenScale_;
    Vector3 seenPos_;
    float seenAngle_ = 0;
    int seenLayer_ = -1;
    bool inTriggers_ = false;  // listed in the world's triggers_
    bool rectTransform_ = false;  // read once: an object's kind of transform never changes
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void set_size(Vector2 s) { size_ = s; Refresh(); }
    float edgeRadius() const { return edgeRadius_; }
    void set_edgeRadius(float r) { edgeRadius_ = r; Refresh(); }
    std::vector<ColliderShape2D> Shapes() const override;

private:
    Vector2 size_{1, 1};
    float edgeRadius_ = 0;
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void set_radius(float r) { radius_ = r; Refresh(); }
    std::vector<ColliderShape2D> Shapes() const override;

private:
    float radius_ = 0.5f;
};

enum class CapsuleDirection2D { Vertical, Horizontal };

class CapsuleCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void set_size(Vector2 s) { size_ = s; Refresh(); }
    CapsuleDirection2D direction() const { return direction_; }
    void set_direction(CapsuleDirection2D d) { direction_ = d; Refresh(); }
    std::vector<ColliderShape2D> Shapes() const override;

private:
    Vector2 size_{0.5f, 1};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

// Closed outlines; concave ones are split into triangles.
class PolygonCollider2D : public Collider2D {
public:
    int pathCount() const { return (int)paths_.size(); }
    void set_pathCount(int n);
    std::vector<Vector2> GetPath(int i) const;  // empty for a bad index
    void SetPath(int i, const std::vector<Vector2>& pts);
    std::vector<Vector2> points() const { return paths_.empty() ? std::vector<Vector2>{} : paths_[0]; }
    void set_points(const std::vector<Vector2>& pts) { SetPath(0, pts); }
    std::vector<ColliderShape2D> Shapes() const override;

private:
    std::vector<std::vector<Vector2>> paths_{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
};

// An open chain of segments.
class EdgeCollider2D : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return points_; }
    void set_points(const std::vector<Vector2>& pts) { points_ = pts; Refresh(); }
    bool SetPoints(const std::vector<Vector2>& pts) { set_points(pts); return true; }
    int pointCount() const { return (int)points_.size(); }
    int edgeCount() const { return points_.size() < 2 ? 0 : (int)points_.size() - 1; }
    void Reset() { set_points({}); }
    std::vector<ColliderShape2D> Shapes() const override;

private:
    std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
};

class Rigidbody2D : public Behaviour {
public:
    Rigidbody2D() { quietHooks_ = ~0u; }  // takes no contact callbacks itself
    RigidbodyType2D bodyType() const { return type_; }
    void set_bodyType(RigidbodyType2D t);
    bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
    void set_isKinematic(bool k) { set_bodyType(k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
    float mass() const { return mass_; }
    void set_mass(float m);
    float gravityScale() const { return gravityScale_; }
    void set_gravityScale(float g);
    float drag() const { return drag_; }
    void set_drag(float d);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float d);
    Vector2 velocity() const;
    void set_velocity(Vector2 v);
    float angularVelocity() const;  // degrees per second
    void set_angularVelocity(float degPerSec);
    RigidbodyConstraints2D constraints() const { return constraints_; }
    void set_constraints(RigidbodyConstraints2D c);
    bool freezeRotation() const { return Has(constraints_, RigidbodyConstraints2D::FreezeRotation); }
    void set_freezeRotation(bool f);
    bool simulated() const { return simulated_; }
    void set_simulated(bool s);
    CollisionDetectionMode2D collisionDetectionMode() const { return ccd_; }
    void set_collisionDetectionMode(CollisionDetectionMode2D m);
    // The body's pose; setting teleports it.
    Vector2 position() const;
    void set_position(Vector2 p);
    float rotation() const;  // degrees
    void set_rotation(float deg);

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddRelativeForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 point, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // Moves through the next step, pushing what lies in the way.
    void MovePosition(Vector2 p);
    void MoveRotation(float deg);
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics2DWorld;
    void Apply();  // pushes the settings to the body
    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1, gravityScale_ = 1, drag_ = 0, angularDrag_ = 0.05f;
    Vector2 velocity_;
    float angularVelocity_ = 0;  // radians per second while there is no body
    template <class B>
    friend auto RelativeVelocity(const B* ra, const B* rb, bool isNew);
    RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
    bool simulated_ = true;
    CollisionDetectionMode2D ccd_ = CollisionDetectionMode2D::Discrete;
    bool hasMove_ = false, hasMoveRot_ = false;
    Vector2 movePos_;
    float moveRot_ = 0;
    Physics2DWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    Vector3 seenPos_;
    unsigned seenVersion_ = ~0u;  // the transform's version when seenPos_ and the seen angle were read
    // The transform's z-angle as last read (SeenAngle). The step writes a root transform's rotation without
    // reading it back: seenRot_ holds what it wrote and the angle is worked out only if asked for.
    float SeenAngle();
    void SetSeenAngle(float a) { seenAngle_ = a, seenAngleDue_ = false; }
    float seenAngle_ = 0;
    bool seenAngleDue_ = false;
    Quaternion seenRot_;
    float bodyAngle_ = 0;  // the body's angle when the transform was last written from it or pushed to it
    // The transform's version before and after the step's write-back: a collider that had seen the first
    // sees the second without a look (the step moved it, nothing else did).
    unsigned writtenFrom_ = ~0u, writtenTo_ = ~0u;
    bool rectTransform_ = false;  // read once: an object's kind of transform never changes
    Vector2 preVelocity_;
    bool asleep_ = false;  // asleep as the step began and left alone by it
};

// The 2D simulation of one context; made on first use.
class Physics2DWorld : public System {
public:
    Physics2DWorld();
    ~Physics2DWorld() override;
    int order() const override { return 10; }
    void FixedStep() override;
    void OnComponentDestroyed(Component* c) override;

    Vector2 gravity;
    int velocityIterations = 8;
    int positionIterations = 3;
    bool queriesHitTriggers = true;
    bool queriesStartInColliders = true;

    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // Moves bodies whose transforms were moved by code; queries call it first.
    void SyncTransforms();
    // Steps once by dt outside the frame loop (benchmarks).
    void Step(float dt);

    size_t bodyCount() const;
    size_t colliderCount() const { return colliders_.size(); }
    size_t contactPairCount() const { return pairs_.size(); }
    bool hasWorld() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    friend class Physics2D;
    friend struct ContactFilter2D;
    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c, bool fireExits);
    void RebuildCollider(Collider2D* c);
    void DestroyFixtures(Collider2D* c);
    void EnsureBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);
    void UpdateMass(Rigidbody2D* rb);
    struct Pair {
        Ref<Collider2D> a, b;
        bool trigger = false;
        bool entered = false;
        int touches = 0;         // Box2D's touching contacts of the pair
        bool listed = false;     // in the table's list of heard pairs
        bool hasPoints = false;  // filled only when a side listens to collisions
        bool heard = false;      // a side takes a hook of the pair's kind
        unsigned heardAt = 0;    // the hearing epoch trigger, heard and hasPoints were worked out in
        unsigned stamp = 0;
        Vector2 relVel;  // b's velocity less a's, as the contact began
        std::vector<ContactPoint2D> points;  // as seen from a
    };
    void FillPoints(Pair& p, b2Contact* k, Collider2D* ca);
    void FillPairPoints(Pair& p);
    void FillPointsLate(Pair& p);
    void Deliver(Collider2D* self, Collider2D* other, Pair& p, bool selfIsA, int kind, int phase);
    std::unique_ptr<Impl> impl_;
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    CountedContactTable<Pair> pairs_;  // counted by Box2D's begin and end reports
    HearingCache hearing_;
    std::vector<Collider2D*> triggers_;  // for the pass over the trigger pairs Box2D skips
    struct Saved {
        Vector2 pos, vel;
        float angVel;
    };
    std::vector<Saved> saved_;  // kept between steps, as the query scratch
    std::vector<b2Fixture*> found_;
    LayerCollisionMatrix ignored_;
    SyncMark Mark() const { return SyncMark::Now(edits_); }
    SyncMark synced_;
    unsigned edits_ = 0;       // bodies and colliders added, removed or rebuilt
    bool syncAlways_ = false;  // a rect transform is in: its layout may move it unmarked
};

// Static front door over the current context's 2D world, named as the games know it.
class Physics2D {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = -1;

    static Vector2 gravity();
    static void set_gravity(Vector2 g);
    static int velocityIterations();
    static void set_velocityIterations(int n);
    static int positionIterations();
    static void set_positionIterations(int n);
    static bool queriesHitTriggers();
    static void set_queriesHitTriggers(bool on);
    static bool queriesStartInColliders();
    static void set_queriesStartInColliders(bool on);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static void SyncTransforms();

    // A ray that starts inside colliders reports them first, at distance 0; among those, and among
    // hits at the same distance, the collider nearest the camera (smallest z, then the newest) comes first.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                                int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                                                int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapPoint(Vector2 p, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 p, int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapCircle(Vector2 p, float radius, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 p, float radius, int layerMask = DefaultRaycastLayers);
    static int OverlapCircle(Vector2 p, float radius, const ContactFilter2D& filter, std::vector<Collider2D*>& results);
    static Collider2D* OverlapBox(Vector2 p, Vector2 size, float angle, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 p, Vector2 size, float angle,
                                                  int layerMask = DefaultRaycastLayers);
    static int OverlapCollider(const Collider2D* c, const ContactFilter2D& filter, std::vector<Collider2D*>& results);
    static int OverlapCollider(const Collider2D* c, const ContactFilter2D& filter, Collider2D** results, int capacity);
};

}  // namespace engine
