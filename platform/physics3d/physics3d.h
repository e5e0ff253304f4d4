// 3D bodies, colliders, contacts and queries; simulated over Bullet in the fixed step.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/context.h"
#include "platform/physics2d/contact_dispatch.h"
#include "platform/physics2d/layers.h"

namespace engine {

class Rigidbody;
class Physics3DWorld;

// How much mass matters, as the tests fix it: with mass 2, an Impulse of 4 adds a speed of 2, a
// VelocityChange of 1 adds 1, and a Force of 10 renewed on each step adds 5 over one second.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
// UseGlobal falls back to the world's queriesHitTriggers, while the other two values settle the
// matter for a single query.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

// One bit per frozen axis, so the combined values are sums: FreezePosition is 2 + 4 + 8 = 14,
// FreezeRotation is 16 + 32 + 64 = 112, and FreezeAll is 14 + 112 = 126. A new single flag would
// have to be added to the matching sum and to the mask in operator~.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints((int)a | (int)b);
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints((int)a & (int)b);
}
// The mask keeps the complement within the six defined bits: ~FreezePositionX gives 126 - 2 = 124
// rather than a negative number. That makes set & ~flag the way to clear one axis.
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) { return RigidbodyConstraints(~(int)a & 126); }
// True when at least one bit is shared, not when the whole flag is present: a set holding
// FreezePositionX alone (2) answers true for FreezePosition (14). Compare the masked value with
// the flag when all axes must be frozen, as Rigidbody::freezeRotation does.
constexpr bool Has(RigidbodyConstraints set, RigidbodyConstraints flag) { return ((int)set & (int)flag) != 0; }

struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

// One touching point from the receiving side's view. For a box resting on the ground, the box's
// callback sees a normal of about (0, 1, 0).
struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // points from the other collider towards this one
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a contact callback receives; collider, rigidbody, gameObject and transform are the other side's.
class Collision {
public:
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    std::vector<ContactPoint> contacts;
    // The sign follows from that order of subtraction: a box falling at -7 onto still ground is
    // told 0 - (-7) = +7 on y.
    Vector3 relativeVelocity;  // the other body's velocity less this one's, as the contact began
    Vector3 impulse;
    int contactCount() const { return (int)contacts.size(); }
    // Uses at(), so an index outside 0 to contactCount() - 1 throws std::out_of_range instead of
    // reading past the end.
    ContactPoint GetContact(int i) const { return contacts.at(i); }
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    // A default-built hit has no collider and so tests false; the conversion is explicit, which
    // keeps a hit from slipping into arithmetic or comparisons as a number.
    explicit operator bool() const { return collider != nullptr; }
};

// A collider's shape in its own unscaled space.
struct ColliderShape3D {
    // The kind decides which fields count: Box reads size, Sphere reads radius, Capsule reads
    // radius, height and direction, and the mesh kinds use the vertex data.
    enum Kind { Box, Sphere, Capsule, Convex, Mesh } kind = Box;
    Vector3 center;
    Vector3 size;        // box
    float radius = 0;    // sphere, capsule
    float height = 0;    // capsule, end to end
    int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

// Common part of the 3D colliders. A subclass keeps its own dimensions, describes them through
// Shape(), and calls Refresh() after changing one, as the inline setters below do; a new setter
// that skips the call would leave the simulation with the old shape.
class Collider : public Behaviour {
public:
    Collider() { quietHooks_ = ~0u; }  // takes no contact callbacks itself
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool t);
    std::shared_ptr<PhysicMaterial> sharedMaterial() const { return material_; }
    void set_sharedMaterial(std::shared_ptr<PhysicMaterial> m);
    std::shared_ptr<PhysicMaterial> material() const { return material_; }
    // The same as setting sharedMaterial: no private copy is made, so editing the object returned
    // by material() changes it for each collider holding the same pointer.
    void set_material(std::shared_ptr<PhysicMaterial> m) { set_sharedMaterial(std::move(m)); }
    Rigidbody* attachedRigidbody() const;
    Bounds bounds() const;

    virtual ColliderShape3D Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void Refresh();

private:
    friend class HearingCache;
    unsigned hearsAt_ = 0, hears_ = 0;  // HearingCache
    friend class Physics3DWorld;
    friend class Rigidbody;
    friend class Physics;
    bool isTrigger_ = false;
    std::shared_ptr<PhysicMaterial> material_;
    Physics3DWorld* world_ = nullptr;
    void* obj_ = nullptr;  // the simulation object it belongs to
    Rigidbody* body_ = nullptr;
    unsigned seenVersion_ = ~0u;
    Vector3 seenScale_, seenPos_;
    Quaternion seenRot_;
    bool rectTransform_ = false;  // read once: an object's kind of transform never changes
    // No real layer is negative, so the first comparison with the object's layer finds a
    // difference.
    int seenLayer_ = -1;
};

class BoxCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void set_center(Vector3 c) { center_ = c; Refresh(); }
    Vector3 size() const { return size_; }
    void set_size(Vector3 s) { size_ = s; Refresh(); }
    ColliderShape3D Shape() const override;

private:
    Vector3 center_, size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void set_center(Vector3 c) { center_ = c; Refresh(); }
    float radius() const { return radius_; }
    void set_radius(float r) { radius_ = r; Refresh(); }
    ColliderShape3D Shape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void set_center(Vector3 c) { center_ = c; Refresh(); }
    float radius() const { return radius_; }
    void set_radius(float r) { radius_ = r; Refresh(); }
    // Measured from end to end with the round caps included: the defaults, height 2 and radius
    // 0.5, leave a straight middle part of 2 - 2 * 0.5 = 1.
    float height() const { return height_; }
    void set_height(float h) { height_ = h; Refresh(); }
    int direction() const { return direction_; }
    // Anything but 0, 1 or 2 falls back to the y axis, so 5 and -1 both store 1 and Shape() gets a
    // usable axis.
    void set_direction(int d) { direction_ = d < 0 || d > 2 ? 1 : d; Refresh(); }
    ColliderShape3D Shape() const override;

private:
    Vector3 center_;
    float radius_ = 0.5f, height_ = 2;
    int direction_ = 1;
};

// A triangle mesh; convex ones (or any on a moving body) collide as their hull.
class MeshCollider : public Collider {
public:
    // Each three entries of triangles index one face's corners in vertices, so four points and six
    // indices make a quad. Both vectors come by value, and a caller that is done with its own can
    // move them in.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    bool convex() const { return convex_; }
    void set_convex(bool c) { convex_ = c; Refresh(); }
    ColliderShape3D Shape() const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
};

// Gives its object a simulated body. The plain getters answer from the settings stored here, while
// velocity, pose and sleep state are out-of-line because the running simulation can change them.
class Rigidbody : public Behaviour {
public:
    Rigidbody() { quietHooks_ = ~0u; }  // takes no contact callbacks itself
    float mass() const { return mass_; }
    void set_mass(float m);
    float drag() const { return drag_; }
    void set_drag(float d);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void set_useGravity(bool g);
    bool isKinematic() const { return kinematic_; }
    void set_isKinematic(bool k);
    bool detectCollisions() const { return detect_; }
    void set_detectCollisions(bool d);
    Vector3 velocity() const;
    void set_velocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second
    void set_angularVelocity(Vector3 w);
    float maxAngularVelocity() const { return maxAngular_; }
    // Unlike its neighbours this setter is only a store: it doesn't call Apply() or wake the body.
    void set_maxAngularVelocity(float w) { maxAngular_ = w; }
    RigidbodyConstraints constraints() const { return constraints_; }
    void set_constraints(RigidbodyConstraints c);
    // Needs all three rotation bits: with only FreezeRotationX and FreezeRotationY set the masked
    // value is 48, not 112, and the answer is false.
    bool freezeRotation() const { return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation; }
    void set_freezeRotation(bool f);
    CollisionDetectionMode collisionDetectionMode() const { return ccd_; }
    void set_collisionDetectionMode(CollisionDetectionMode m);
    // The body's pose; setting teleports it.
    Vector3 position() const;
    void set_position(Vector3 p);
    Quaternion rotation() const;
    void set_rotation(Quaternion q);

    void AddForce(Vector3 f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 f, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 f, Vector3 point, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 t, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 t, ForceMode mode = ForceMode::Force);
    // Asks for a pose that the next fixed step carries out, whereas set_position teleports. The
    // tests expect a kinematic body to stand at the target after one step.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics3DWorld;
    void Apply();
    float mass_ = 1, drag_ = 0, angularDrag_ = 0.05f, maxAngular_ = 7;
    bool useGravity_ = true, kinematic_ = false, detect_ = true;
    Vector3 velocity_, angularVelocity_;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode ccd_ = CollisionDetectionMode::Discrete;
    // A zero vector is a perfectly good target, so these flags, not the values, tell whether a
    // move is waiting. They are separate so that a position request can stand without a rotation
    // one.
    bool hasMove_ = false, hasMoveRot_ = false;
    Vector3 movePos_;
    Quaternion moveRot_;
    Physics3DWorld* world_ = nullptr;
    // Untyped like the collider's obj_, so the compiler can't check the casts: whoever stores and
    // whoever reads it must agree on the type.
    void* obj_ = nullptr;
    Vector3 seenPos_;
    Quaternion seenRot_;
    Vector3 preVelocity_;
    bool sleepRequested_ = false;
    bool rectTransform_ = false;  // read once: an object's kind of transform never changes
    // Friendship opens the private velocity fields to this helper. Its return type is deduced, so
    // the definition must come before any call that uses the result.
    template <class B>
    friend auto RelativeVelocity(const B* ra, const B* rb, bool isNew);
};

// The 3D simulation of one context; made on first use.
class Physics3DWorld : public System {
public:
    Physics3DWorld();
    // Declared here and defined elsewhere because impl_ is a unique_ptr to an incomplete type; the
    // destructor has to be compiled where Impl is complete.
    ~Physics3DWorld() override;
    int order() const override { return 11; }
    void FixedStep() override;
    void OnComponentDestroyed(Component* c) override;

    Vector3 gravity{0, -9.81f, 0};
    int defaultSolverIterations = 6;
    int defaultSolverVelocityIterations = 1;
    bool queriesHitTriggers = true;

    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    void SyncTransforms();
    void Step(float dt);
    // Stays false in a context that has no bodies or colliders, even after gravity is set, a ray
    // is cast and frames have run; the last test holds the world to this.
    bool hasWorld() const;
    size_t objectCount() const;

    // Only named here, so code that includes this header doesn't need the Bullet headers.
    struct Impl;
    struct Obj;
    Impl& impl() { return *impl_; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Physics;
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c, bool fireExits);
    void RebuildCollider(Collider* c);
    void Place(Collider* c);
    void Unplace(Collider* c);
    void EnsureBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void RebuildBodyShape(Rigidbody* rb);
    void ApplyBody(Rigidbody* rb);
    struct Pair {
        // Refs rather than raw pointers, because a pair is remembered between steps and either
        // collider may be destroyed meanwhile; the other side is still owed its exit callback.
        Ref<Collider> a, b;
        bool trigger = false;
        bool entered = false;
        bool heard = false;      // a side takes a hook of the pair's kind
        bool hasPoints = false;  // filled only when a side listens to collisions
        unsigned heardAt = 0;    // the hearing epoch heard and hasPoints were worked out in
        unsigned stamp = 0;
        Vector3 relVel;
        // For b the same contacts read the other way round: thisCollider and otherCollider trade
        // places and the normal is reversed. Deliver is told by selfIsA which view its receiver
        // needs.
        std::vector<ContactPoint> points;  // as seen from a
    };
    void Deliver(Collider* self, Collider* other, Pair& p, bool selfIsA, int kind, int phase);
    Vector3 RelativeVelocityOf(const Pair& p, bool isNew) const;
    void FillPointsLate(Pair& p);
    std::unique_ptr<Impl> impl_;
    // Plain pointers that neither own the components nor notice their end, so an entry has to be
    // taken out before its component is gone.
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    ContactTable<Pair> pairs_;
    HearingCache hearing_;
    LayerCollisionMatrix ignored_;
    // Folds edits_ into the mark, so adding, removing or placing something makes the stored mark
    // out of date even when no transform has moved.
    SyncMark Mark() const { return SyncMark::Now(edits_); }
    SyncMark synced_;
    unsigned edits_ = 0;       // bodies and colliders added, removed or placed
    bool syncAlways_ = false;  // a rect transform is in: its layout may move it unmarked
};

// Static front door over the current context's 3D world.
class Physics {
public:
    // Layer masks carry one bit per layer number, so layer 2 is 1 << 2 = 4. The default ray mask
    // has every bit but that one, and -1 has them all.
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = -1;

    static Vector3 gravity();
    static void set_gravity(Vector3 g);
    static int defaultSolverIterations();
    static void set_defaultSolverIterations(int n);
    static int defaultSolverVelocityIterations();
    static void set_defaultSolverVelocityIterations(int n);
    static bool queriesHitTriggers();
    static void set_queriesHitTriggers(bool on);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static void SyncTransforms();

    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // For callers that need only yes or no. A float as third argument picks this overload, a
    // RaycastHit picks the one above.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Any ray type with origin and direction (the cameras' rays).
    template <typename R>
        requires requires(const R& r) { Vector3(r.origin); Vector3(r.direction); }
    // The constraint admits only types whose origin and direction convert to Vector3. A Vector3
    // passed as the first argument has neither, so calls with separate vectors never land here.
    static bool Raycast(const R& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        return Raycast(Vector3(ray.origin), Vector3(ray.direction), hit, maxDistance, layerMask, q);
    }
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    template <typename R>
        requires requires(const R& r) { Vector3(r.origin); Vector3(r.direction); }
    // Takes no trigger argument, so triggers follow the global setting; use the Vector3 overload
    // to choose per call.
    static std::vector<RaycastHit> RaycastAll(const R& ray, float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers) {
        return RaycastAll(Vector3(ray.origin), Vector3(ray.direction), maxDistance, layerMask);
    }
    // Overlaps start from AllLayers, unlike rays: an object on layer 2 is found here by default
    // but skipped by Raycast.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Half extents reach from the centre to each face, so 0.1 on each axis tests a box 0.2 wide.
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = {},
                                             int layerMask = AllLayers,
                                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
