// The 3D world over Bullet: body and shape upkeep, transform sync, contact diffing, trigger pass, queries.
#include "platform/physics3d/physics3d.h"
#include "platform/physics2d/contact_dispatch.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

namespace {

// Bullet lets two objects meet when each one's group is in the other's mask. Bodies meet bodies
// and statics, statics meet bodies, and triggers are kept out of the masks of both, because Step
// finds trigger overlaps in a pass of its own.
constexpr int kBodyGroup = 1, kStaticGroup = 2, kTriggerGroup = 64;
constexpr int kAll = -1;
constexpr float kTouch = 0.01f;       // contact points closer than this count as touching
// An infinite maxDistance would put the end of the ray at infinity, so ray length is capped here.
constexpr float kMaxRay = 100000.f;

btVector3 B(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 V(const btVector3& v) { return {(float)v.x(), (float)v.y(), (float)v.z()}; }
btQuaternion B(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Q(const btQuaternion& q) { return {(float)q.x(), (float)q.y(), (float)q.z(), (float)q.w()}; }
btTransform Pose(const Transform* t) { return btTransform(B(t->rotation()), B(t->position())); }

// For a = 0.6 and b = 0.2, Minimum gives 0.2, Multiply 0.12, Maximum 0.6 and the default average
// 0.4. The caller has already settled which of the two materials' modes applies.
float Combine(float a, float b, PhysicMaterialCombine m) {
    switch (m) {
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
        default: return (a + b) / 2;
    }
}

Physics3DWorld& World() { return Context::get().GetSystem<Physics3DWorld>(); }

}  // namespace

// One Bullet collision object: a body with its solid colliders, or a single static or trigger collider.
struct Physics3DWorld::Obj {
    // Either rb or single is set, and owner() relies on that. The Bullet object's user pointer
    // leads back to this Obj, so its address must not change while the object is in the world.
    // Colliders and the rigidbody are borrowed, while shapes, meshes and the Bullet object are
    // owned.
    Rigidbody* rb = nullptr;
    Collider* single = nullptr;
    bool trigger = false;
    std::vector<Collider*> children;  // compound child i belongs to children[i]
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    // A Bullet triangle mesh shape keeps a pointer to its mesh data, so the data has to live as
    // long as the shape does.
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::unique_ptr<btCollisionObject> co;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
    btRigidBody* body() const { return rb ? static_cast<btRigidBody*>(co.get()) : nullptr; }
    // Turns the child index that Bullet reports into a collider. A lone collider ignores the
    // index, which may be a triangle number there. On a body, an index outside the list, such as
    // -1 for no index, falls back to the first child, and a body without children gives null.
    Collider* At(int index) const {
        if (single) return single;
        if (index >= 0 && index < (int)children.size()) return children[index];
        return children.empty() ? nullptr : children.front();
    }
    GameObject* owner() const { return rb ? rb->gameObject() : single->gameObject(); }
    bool dynamic() const { return rb && !rb->isKinematic(); }
};

struct Physics3DWorld::Impl {
    struct Filter : btOverlapFilterCallback {
        Physics3DWorld* owner = nullptr;
        // Runs when the broadphase finds two overlapping boxes, before the pair is stored. Groups
        // and masks are tested first, then the layer table. An object without an Obj behind it has
        // no layer and passes on the masks alone.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            auto* a = static_cast<Physics3DWorld::Obj*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
            auto* b = static_cast<Physics3DWorld::Obj*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
            if (!a || !b) return true;
            return !owner->GetIgnoreLayerCollision(a->owner()->layer(), b->owner()->layer());
        }
    };
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<Physics3DWorld::Obj>> objs;
    Filter filter;
    Vector3 appliedGravity{0, -9.81f, 0};
    std::vector<std::pair<btVector3, btVector3>> saved;  // velocities around a step, kept between steps

    // The Bullet world is built on first use, so a context without physics objects doesn't pay for
    // one. It holds raw pointers to the four parts made before it. As the last declared of the
    // five, it is also the first of them to be destroyed.
    btDiscreteDynamicsWorld& W(Physics3DWorld* owner) {
        if (!world) {
            config = std::make_unique<btDefaultCollisionConfiguration>();
            dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
            broadphase = std::make_unique<btDbvtBroadphase>();
            solver = std::make_unique<btSequentialImpulseConstraintSolver>();
            world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
            filter.owner = owner;
            world->getPairCache()->setOverlapFilterCallback(&filter);
            world->setGravity(B(owner->gravity));
            appliedGravity = owner->gravity;
            // Unity-style material mixing instead of Bullet's products.
            gCalculateCombinedFrictionCallback = [](const btCollisionObject* a, const btCollisionObject* b) -> btScalar {
                auto* oa = static_cast<Physics3DWorld::Obj*>(a->getUserPointer());
                auto* ob = static_cast<Physics3DWorld::Obj*>(b->getUserPointer());
                // When the two sides ask for different modes, the one with the higher enumerator
                // wins, so the order of PhysicMaterialCombine is part of the behaviour. A side
                // without an Obj counts as Average.
                PhysicMaterialCombine m = std::max(oa ? oa->frictionCombine : PhysicMaterialCombine::Average,
                                                   ob ? ob->frictionCombine : PhysicMaterialCombine::Average);
                return Combine((float)a->getFriction(), (float)b->getFriction(), m);
            };
            gCalculateCombinedRestitutionCallback = [](const btCollisionObject* a, const btCollisionObject* b) -> btScalar {
                auto* oa = static_cast<Physics3DWorld::Obj*>(a->getUserPointer());
                auto* ob = static_cast<Physics3DWorld::Obj*>(b->getUserPointer());
                PhysicMaterialCombine m = std::max(oa ? oa->bounceCombine : PhysicMaterialCombine::Average,
                                                   ob ? ob->bounceCombine : PhysicMaterialCombine::Average);
                return Combine((float)a->getRestitution(), (float)b->getRestitution(), m);
            };
        }
        return *world;
    }
    // The new Obj has no Bullet object yet, and the caller must fill in co. The returned pointer
    // survives growth of the vector, because only the owning pointers move.
    Physics3DWorld::Obj* Make() {
        objs.push_back(std::make_unique<Physics3DWorld::Obj>());
        return objs.back().get();
    }
    // Bullet has to let go of the object before the erase frees it. After this o is dangling, so
    // callers clear or replace the obj_ links that lead to it.
    void Drop(Physics3DWorld::Obj* o) {
        if (o->co) world->removeCollisionObject(o->co.get());
        objs.erase(std::remove_if(objs.begin(), objs.end(), [&](auto& p) { return p.get() == o; }), objs.end());
    }
};

namespace {

Physics3DWorld::Obj* ObjOf(const btCollisionObject* co) {
    return static_cast<Physics3DWorld::Obj*>(co->getUserPointer());
}

// A Bullet shape for a collider's shape at the given world scale.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape3D& s, Vector3 scale, bool onBody,
                                            std::vector<std::unique_ptr<btTriangleMesh>>& meshes) {
    Vector3 a = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    float big = std::max({a.x, a.y, a.z});
    switch (s.kind) {
        case ColliderShape3D::Box: {
            Vector3 h = Vector3::Scale({std::fabs(s.size.x), std::fabs(s.size.y), std::fabs(s.size.z)}, a) * 0.5f;
            // A flat box keeps a minimal thickness: a size of 0 on one axis becomes a half extent
            // of 0.001.
            h = {std::max(h.x, 1e-3f), std::max(h.y, 1e-3f), std::max(h.z, 1e-3f)};
            return std::make_unique<btBoxShape>(B(h));
        }
        // A sphere can't be stretched, so the largest axis scale decides: radius 0.5 at scale (1,
        // 2, 3) gives 1.5.
        case ColliderShape3D::Sphere: return std::make_unique<btSphereShape>(std::max(1e-3f, std::fabs(s.radius) * big));
        case ColliderShape3D::Capsule: {
            // The radius follows the larger of the two scales across the capsule's axis, and the
            // height follows the scale along it.
            float sideScale = s.direction == 0 ? std::max(a.y, a.z) : s.direction == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
            float axisScale = s.direction == 0 ? a.x : s.direction == 1 ? a.y : a.z;
            float r = std::max(1e-3f, std::fabs(s.radius) * sideScale);
            // The collider's height includes both round caps, while Bullet wants the distance
            // between the cap centres. Height 2 with radius 0.5 gives 1. Height 0.5 with the same
            // radius would give -0.5 and is raised to 0, which leaves a sphere.
            float mid = std::max(0.f, std::fabs(s.height) * axisScale - 2 * r);
            if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(r, mid);
            if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, mid);
            return std::make_unique<btCapsuleShape>(r, mid);
        }
        case ColliderShape3D::Convex:
        case ColliderShape3D::Mesh: {
            if (s.vertices.size() < 3) return nullptr;
            // Bullet's BVH triangle mesh is meant for geometry that isn't simulated, so a mesh on
            // a body is replaced by its convex hull. The same happens to a mesh with fewer than
            // three indices.
            bool hull = s.kind == ColliderShape3D::Convex || onBody || s.triangles.size() < 3;
            if (hull) {
                auto h = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounding box, which is computed once after the loop
                // instead of per point. The scale keeps its sign here, unlike for boxes, spheres
                // and capsules, so a negative scale mirrors the mesh.
                for (Vector3 v : s.vertices) h->addPoint(B(Vector3::Scale(v, scale)), false);
                h->recalcLocalAabb();
                return h;
            }
            auto mesh = std::make_unique<btTriangleMesh>();
            for (size_t i = 0; i + 2 < s.triangles.size(); i += 3) {
                int i0 = s.triangles[i], i1 = s.triangles[i + 1], i2 = s.triangles[i + 2];
                int n = (int)s.vertices.size();
                // A triangle with an index outside the vertex list is dropped and the rest of the
                // mesh is kept. The loop condition likewise ignores one or two leftover indices at
                // the end.
                if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
                mesh->addTriangle(B(Vector3::Scale(s.vertices[i0], scale)), B(Vector3::Scale(s.vertices[i1], scale)),
                                  B(Vector3::Scale(s.vertices[i2], scale)));
            }
            // With nothing but dropped triangles there is nothing to build a BVH from.
            if (mesh->getNumTriangles() == 0) return nullptr;
            auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            // Moving the owning pointer leaves the mesh at the same address, so the pointer inside
            // shape stays good.
            meshes.push_back(std::move(mesh));
            return shape;
        }
    }
    return nullptr;
}


// A manifold point as seen from the pair's a; ca is the collider on the point's body 0.
ContactPoint PointOf(const btManifoldPoint& pt, Collider* a, Collider* b, Collider* ca) {
    ContactPoint cp;
    cp.point = V(pt.getPositionWorldOnB());
    Vector3 n = V(pt.m_normalWorldOnB);  // from B towards A
    // Body 0 is Bullet's A, and ca lies on it. If a is ca the normal already points towards a,
    // otherwise it is turned round. For a box resting on the ground as body 0, n is (0, 1, 0), and
    // seen from the ground it becomes (0, -1, 0).
    cp.normal = a == ca ? n : -n;
    cp.separation = (float)pt.getDistance();
    cp.thisCollider = a;
    cp.otherCollider = b;
    return cp;
}

// Indexed as hook[kind][phase]: kind 0 is trigger and 1 is collision, phase 0 is enter, 1 stay and
// 2 exit. Deliver tests these bits before it calls anything.
constexpr ContactHooks kHooks3D = {{{kHookTriggerEnter, kHookTriggerStay, kHookTriggerExit},
                                     {kHookCollisionEnter, kHookCollisionStay, kHookCollisionExit}}};

// What DeliverContact needs to know of the 3D world.
struct Contacts3D {
    using Collider = engine::Collider;
    using Body = Rigidbody;
    using Collision = engine::Collision;
    // Names and method pointers follow the same kind and phase order as kHooks3D. If one table
    // were reordered alone, messages would reach the wrong method.
    static constexpr const char* kNames[2][3] = {{"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"},
                                                 {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"}};
    static constexpr void (Behaviour::*kTriggerHooks[3])(Collider*) = {
        &Behaviour::OnTriggerEnter, &Behaviour::OnTriggerStay, &Behaviour::OnTriggerExit};
    static constexpr void (Behaviour::*kCollisionHooks[3])(Collision&) = {
        &Behaviour::OnCollisionEnter, &Behaviour::OnCollisionStay, &Behaviour::OnCollisionExit};
    // Builds the collision as self sees it. The pair is stored from a's side, so for b both the
    // relative velocity and the normals change sign. The loop works on a copy of each point, which
    // leaves the pair intact for the other side.
    template <class PairT>
    static void Fill(Collision& col, Collider* self, Collider* other, const PairT& p, bool selfIsA) {
        col.collider = other;
        col.rigidbody = other->attachedRigidbody();
        col.gameObject = other->gameObject();
        col.transform = other->transform();
        col.relativeVelocity = selfIsA ? p.relVel : -p.relVel;
        for (ContactPoint cp : p.points) {
            if (!selfIsA) cp.normal = -cp.normal;
            cp.thisCollider = self;
            cp.otherCollider = other;
            col.contacts.push_back(cp);
        }
    }
};

}  // namespace

// ---- shapes ----
ColliderShape3D BoxCollider::Shape() const {
    // Shape() describes the collider in its own unscaled units. Scale is applied where the Bullet
    // shape is made, so a change of scale needs a rebuild but no change here.
    ColliderShape3D s;
    s.kind = ColliderShape3D::Box;
    s.center = center_;
    s.size = size_;
    return s;
}
ColliderShape3D SphereCollider::Shape() const {
    ColliderShape3D s;
    s.kind = ColliderShape3D::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}
ColliderShape3D CapsuleCollider::Shape() const {
    ColliderShape3D s;
    s.kind = ColliderShape3D::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}
// Indices aren't checked at this point. MakeShape skips the triangles it can't use when Refresh
// rebuilds the collider.
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    Refresh();
}
ColliderShape3D MeshCollider::Shape() const {
    ColliderShape3D s;
    s.kind = convex_ ? ColliderShape3D::Convex : ColliderShape3D::Mesh;
    s.vertices = vertices_;
    s.triangles = triangles_;
    return s;
}

// ---- Collider ----
void Collider::set_isTrigger(bool t) {
    if (isTrigger_ == t) return;
    // The flag decides where the collider lives, inside its body's compound or as an object of its
    // own, so it has to be placed anew.
    isTrigger_ = t;
    Refresh();
}
void Collider::set_sharedMaterial(std::shared_ptr<PhysicMaterial> m) {
    // Friction, bounce and the combine modes are copied into the Bullet side during placement.
    // Assigning a material refreshes them, but editing a field of a material already in use shows
    // up only at the next rebuild.
    material_ = std::move(m);
    Refresh();
}
// Once placed, the collider knows its body. Before that, or when placement found no active body,
// the hierarchy is searched, so the result may be a rigidbody that is disabled.
Rigidbody* Collider::attachedRigidbody() const {
    if (body_) return body_;
    return gameObject() ? GetComponentInParent<Rigidbody>() : nullptr;
}
// Outside a world there is nothing to rebuild, and the new settings are read when the collider is
// added.
void Collider::Refresh() {
    if (world_) world_->RebuildCollider(this);
}
void Collider::OnEnable() { gameObject()->context()->GetSystem<Physics3DWorld>().AddCollider(this); }
void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this, true);
}
// After OnDisable has run, world_ is already null and this does nothing.
void Collider::OnDestroy() {
    if (world_) world_->RemoveCollider(this, true);
}
// The box is computed from Bullet's pose, so a transform moved since the last sync isn't
// reflected. A collider without a placed shape yields an empty box at its transform. That includes
// one missing from the body's child list, because its search index then equals the child count.
Bounds Collider::bounds() const {
    auto* o = static_cast<Physics3DWorld::Obj*>(obj_);
    Vector3 p = transform()->position();
    if (!o || !o->compound) return Bounds(p, {});
    int idx = o->single ? 0 : (int)(std::find(o->children.begin(), o->children.end(), this) - o->children.begin());
    if (idx >= o->compound->getNumChildShapes()) return Bounds(p, {});
    btVector3 lo, hi;
    o->compound->getChildShape(idx)->getAabb(o->co->getWorldTransform() * o->compound->getChildTransform(idx), lo, hi);
    return Bounds(V((lo + hi) * 0.5f), V(hi - lo));
}

// ---- Rigidbody ----
void Rigidbody::OnEnable() {
    auto& w = gameObject()->context()->GetSystem<Physics3DWorld>();
    w.EnsureBody(this);
    // Solid colliders enabled before this body stand in the world as static objects and must move
    // into its compound. The parent test leaves out those that belong to a nested rigidbody, and
    // the body_ test those already attached.
    for (Collider* c : GetComponentsInChildren<Collider>())
        if (c->world_ == &w && !c->isTrigger_ && c->body_ != this && c->GetComponentInParent<Rigidbody>() == this)
            w.RebuildCollider(c);
}
void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}
void Rigidbody::OnDestroy() {
    if (world_) world_->RemoveBody(this);
}
void Rigidbody::Apply() {
    // Setters store their value first and then come here. With no body yet the value just waits
    // for EnsureBody, otherwise the whole body is rebuilt from the stored fields.
    if (world_) world_->ApplyBody(this);
}
void Rigidbody::set_mass(float m) {
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    // Bullet reads mass 0 as immovable, so a tiny positive mass stands in.
    if (!(m > 0)) {
        Debug::LogWarning(Str("Rigidbody: mass must be positive, got ", m));
        m = 1e-7f;
    }
    mass_ = m;
    Apply();
}
// Negative drag would speed the body up. With 0 as the first argument, std::max also turns NaN
// into 0.
void Rigidbody::set_drag(float d) { drag_ = std::max(0.f, d); Apply(); }
void Rigidbody::set_angularDrag(float d) { angularDrag_ = std::max(0.f, d); Apply(); }
void Rigidbody::set_useGravity(bool g) { useGravity_ = g; Apply(); }
void Rigidbody::set_isKinematic(bool k) {
    if (kinematic_ == k) return;
    kinematic_ = k;
    Apply();
}
void Rigidbody::set_detectCollisions(bool d) { detect_ = d; Apply(); }
void Rigidbody::set_constraints(RigidbodyConstraints c) { constraints_ = c; Apply(); }
void Rigidbody::set_freezeRotation(bool f) {
    set_constraints(f ? constraints_ | RigidbodyConstraints::FreezeRotation : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}
void Rigidbody::set_collisionDetectionMode(CollisionDetectionMode m) { ccd_ = m; Apply(); }
// While a Bullet body exists it holds the true velocity. The field serves a body outside the
// world: RemoveBody saves into it and EnsureBody loads from it.
Vector3 Rigidbody::velocity() const {
    auto* o = static_cast<Physics3DWorld::Obj*>(obj_);
    return o ? V(o->body()->getLinearVelocity()) : velocity_;
}
void Rigidbody::set_velocity(Vector3 v) {
    velocity_ = v;
    // A kinematic body keeps the value in the field but doesn't pass it on. Setting zero doesn't
    // wake a sleeping body.
    if (auto* o = static_cast<Physics3DWorld::Obj*>(obj_); o && !kinematic_) {
        o->body()->setLinearVelocity(B(v));
        if (v.sqrMagnitude() > 0) o->body()->activate(true);
    }
}
Vector3 Rigidbody::angularVelocity() const {
    auto* o = static_cast<Physics3DWorld::Obj*>(obj_);
    return o ? V(o->body()->getAngularVelocity()) : angularVelocity_;
}
void Rigidbody::set_angularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (auto* o = static_cast<Physics3DWorld::Obj*>(obj_); o && !kinematic_) {
        o->body()->setAngularVelocity(B(w));
        if (w.sqrMagnitude() > 0) o->body()->activate(true);
    }
}
// Reads the simulated pose, which can differ from the transform until the next sync.
Vector3 Rigidbody::position() const {
    auto* o = static_cast<Physics3DWorld::Obj*>(obj_);
    return o ? V(o->co->getWorldTransform().getOrigin()) : transform()->position();
}
void Rigidbody::set_position(Vector3 p) {
    // A teleport goes through the transform, and the sync then carries it to Bullet. Writing to
    // Bullet alone would leave the old pose in the transform.
    transform()->set_position(p);
    if (world_) world_->SyncTransforms();
}
Quaternion Rigidbody::rotation() const {
    auto* o = static_cast<Physics3DWorld::Obj*>(obj_);
    return o ? Q(o->co->getWorldTransform().getRotation()) : transform()->rotation();
}
void Rigidbody::set_rotation(Quaternion q) {
    transform()->set_rotation(q);
    if (world_) world_->SyncTransforms();
}
// Without a Bullet body, or on a kinematic one, the force is dropped and not kept for later. Force
// and Acceleration act over the next step, while Impulse and VelocityChange alter the velocity at
// once.
void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    auto* o = static_cast<Physics3DWorld::Obj*>(obj_);
    if (!o || kinematic_) return;
    btRigidBody* b = o->body();
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(B(f)); break;
        // Bullet divides by the mass, so multiplying first cancels it: 10 on a body of mass 2 is
        // applied as 20 and accelerates it by 10.
        case ForceMode::Acceleration: b->applyCentralForce(B(f * mass_)); break;
        case ForceMode::Impulse: b->applyCentralImpulse(B(f)); break;
        // Setting the velocity directly bypasses the per-axis factor that Bullet applies to
        // forces, so the factor is applied by hand to keep frozen axes still.
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + B(f) * b->getLinearFactor()); break;
    }
    b->activate(true);
}
void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) { AddForce(rotation() * f, mode); }
void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
    auto* o = static_cast<Physics3DWorld::Obj*>(obj_);
    if (!o || kinematic_) return;
    btRigidBody* b = o->body();
    // The lever arm is in world axes and starts at the centre of mass, which in Bullet is the
    // body's origin. Here that is the transform's position, whatever the layout of the colliders.
    btVector3 rel = B(p) - b->getCenterOfMassPosition();
    // Mass is multiplied in for the two modes that should not depend on it, as in AddForce, and
    // VelocityChange is expressed as an impulse.
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        b->applyForce(B(mode == ForceMode::Acceleration ? f * mass_ : f), rel);
    else
        b->applyImpulse(B(mode == ForceMode::VelocityChange ? f * mass_ : f), rel);
    b->activate(true);
}
void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    auto* o = static_cast<Physics3DWorld::Obj*>(obj_);
    if (!o || kinematic_) return;
    btRigidBody* b = o->body();
    btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
    switch (mode) {
        case ForceMode::Force: b->applyTorque(B(t)); break;
        // Bullet multiplies torque by the inverse inertia, so multiplying by the inertia first
        // leaves t as the angular acceleration.
        case ForceMode::Acceleration: b->applyTorque(inertia * B(t)); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(B(t)); break;
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + B(t) * b->getAngularFactor()); break;
    }
    b->activate(true);
}
void Rigidbody::AddRelativeTorque(Vector3 t, ForceMode mode) { AddTorque(rotation() * t, mode); }
// With a Bullet body the target is kept until the next Step, and a later call before that step
// replaces it. Step moves a kinematic body to the target, while a dynamic one gets a velocity
// towards it and can be stopped on the way.
void Rigidbody::MovePosition(Vector3 p) {
    if (!obj_) {
        transform()->set_position(p);
        return;
    }
    hasMove_ = true;
    movePos_ = p;
}
void Rigidbody::MoveRotation(Quaternion q) {
    if (!obj_) {
        transform()->set_rotation(q);
        return;
    }
    hasMoveRot_ = true;
    moveRot_ = q.normalized();
}
bool Rigidbody::IsSleeping() const {
    auto* o = static_cast<Physics3DWorld::Obj*>(obj_);
    return o && !kinematic_ && o->co->getActivationState() == ISLAND_SLEEPING;
}
void Rigidbody::Sleep() {
    auto* o = static_cast<Physics3DWorld::Obj*>(obj_);
    if (!o || kinematic_) return;
    // The speeds are cleared so that the body doesn't carry on with its old motion when something
    // wakes it.
    o->body()->setLinearVelocity({0, 0, 0});
    o->body()->setAngularVelocity({0, 0, 0});
    o->co->setActivationState(ISLAND_SLEEPING);
}
void Rigidbody::WakeUp() {
    if (auto* o = static_cast<Physics3DWorld::Obj*>(obj_)) o->co->activate(true);
}

// ---- the world ----
Physics3DWorld::Physics3DWorld() : impl_(std::make_unique<Impl>()) {}
Physics3DWorld::~Physics3DWorld() {
    // Components can outlive the world. With these links cleared, their later OnDisable or
    // OnDestroy finds no world and does nothing.
    for (Collider* c : colliders_) {
        c->world_ = nullptr;
        c->obj_ = nullptr;
        c->body_ = nullptr;
    }
    for (Rigidbody* rb : bodies_) {
        rb->world_ = nullptr;
        rb->obj_ = nullptr;
    }
    // Objects leave the world while both still exist. They are freed next, and the world last.
    if (impl_->world)
        for (auto& o : impl_->objs) impl_->world->removeCollisionObject(o->co.get());
    impl_->objs.clear();
    impl_->world.reset();
}
// Queries ask this first, so looking into an empty scene finds nothing and doesn't create a Bullet
// world.
bool Physics3DWorld::hasWorld() const { return (bool)impl_->world; }
size_t Physics3DWorld::objectCount() const { return impl_->objs.size(); }

void Physics3DWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ignored_.Set(a, b, ignore, "Physics.IgnoreLayerCollision")) return;
    if (impl_->world)
        for (auto& o : impl_->objs)
            if (o->co->getBroadphaseHandle())
                impl_->world->getPairCache()->cleanProxyFromPairs(o->co->getBroadphaseHandle(), impl_->dispatcher.get());
}
bool Physics3DWorld::GetIgnoreLayerCollision(int a, int b) const {
    return ignored_.Ignored(a, b);
}

// May be called repeatedly: an existing body is left as it is. A new one starts with an empty
// compound at the transform's pose and gets its settings from RebuildBodyShape.
void Physics3DWorld::EnsureBody(Rigidbody* rb) {
    if (rb->obj_) return;
    ++edits_;
    rb->rectTransform_ = rb->transform()->isRect();
    auto& w = impl_->W(this);
    Obj* o = impl_->Make();
    o->rb = rb;
    o->compound = std::make_unique<btCompoundShape>();
    // No motion state is given, so Bullet doesn't report poses by itself and Step copies them to
    // the transforms.
    btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, o->compound.get());
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(Pose(rb->transform()));
    // Bullet works out a kinematic body's speed from the interpolation pose to the current one.
    // Left at the origin, a body created at x = 100 would seem to cover that distance in its first
    // step.
    body->setInterpolationWorldTransform(body->getWorldTransform());
    body->setUserPointer(o);
    o->co = std::move(body);
    rb->obj_ = o;
    rb->world_ = this;
    rb->seenPos_ = rb->transform()->position();
    rb->seenRot_ = rb->transform()->rotation();
    bodies_.push_back(rb);
    (void)w;
    RebuildBodyShape(rb);
    // Comes after the rebuild, which puts back the velocity it finds on the body, and a new body
    // has none.
    o->body()->setLinearVelocity(B(rb->velocity_));
    o->body()->setAngularVelocity(B(rb->angularVelocity_));
}

void Physics3DWorld::ApplyBody(Rigidbody* rb) {
    auto* o = static_cast<Obj*>(rb->obj_);
    if (!o) return;
    RebuildBodyShape(rb);
}

// Turns the rigidbody's fields and child colliders into Bullet settings, for setters as well as
// for collider changes. The btRigidBody itself is kept, so pointers to it stay valid, while its
// shapes are made anew.
void Physics3DWorld::RebuildBodyShape(Rigidbody* rb) {
    auto* o = static_cast<Obj*>(rb->obj_);
    auto& w = impl_->W(this);
    btRigidBody* b = o->body();
    // Taking the body out discards its old overlaps and contacts, and adding it again below
    // registers the new shape and mask.
    if (b->isInWorld()) w.removeRigidBody(b);
    btVector3 v = b->getLinearVelocity(), av = b->getAngularVelocity();

    auto compound = std::make_unique<btCompoundShape>();
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::vector<Collider*> kept;
    Transform* bt = rb->transform();
    btTransform bodyXf = Pose(bt);
    for (Collider* c : o->children) {
        ColliderShape3D s = c->Shape();
        Transform* ct = c->transform();
        Vector3 scale = ct->lossyScale();
        auto shape = MakeShape(s, scale, true, meshes);
        // A collider without a shape is left out of both the compound and kept. That keeps
        // compound child i matched to children[i], which At depends on.
        if (!shape) continue;
        btTransform local = btTransform(btQuaternion::getIdentity(), B(Vector3::Scale(s.center, scale)));
        // Expresses the collider's pose relative to the body. With the body at (10, 0, 0), the
        // collider at (12, 0, 0), no rotation, scale 1 and center (0, 1, 0), the child sits at (2,
        // 1, 0). On the same transform the scaled center alone is enough.
        if (ct != bt) local = bodyXf.inverse() * Pose(ct) * local;
        compound->addChildShape(local, shape.get());
        shapes.push_back(std::move(shape));
        kept.push_back(c);
        c->seenVersion_ = ct->version();
        c->seenScale_ = scale;
        c->seenPos_ = ct->position();
        c->seenRot_ = ct->rotation();
        c->seenLayer_ = c->gameObject()->layer();
    }
    o->children = kept;
    // The body must point at the new compound before the assignments below free the old one and
    // its shapes.
    b->setCollisionShape(compound.get());
    o->compound = std::move(compound);
    o->shapes = std::move(shapes);
    o->meshes = std::move(meshes);

    // A Bullet body has one friction and one bounce value, so the first child's material speaks
    // for the whole body. Without one, friction is 0.6 and bounce 0.
    Collider* first = o->children.empty() ? nullptr : o->children.front();
    auto mat = first ? first->material_ : nullptr;
    b->setFriction(mat ? mat->dynamicFriction : 0.6f);
    b->setRestitution(mat ? mat->bounciness : 0.f);
    o->frictionCombine = mat ? mat->frictionCombine : PhysicMaterialCombine::Average;
    o->bounceCombine = mat ? mat->bounceCombine : PhysicMaterialCombine::Average;

    int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb->kinematic_) {
        b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setMassProps(0, {0, 0, 0});
        // A kinematic body may be moved at any time, so it is barred from falling asleep.
        b->setActivationState(DISABLE_DEACTIVATION);
        v = av = {0, 0, 0};
    } else {
        b->setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        // An empty compound has no extent to compute from. The inertia stays zero, which Bullet
        // takes as a body that torque can't turn.
        if (o->compound->getNumChildShapes() > 0) o->compound->calculateLocalInertia(rb->mass_, inertia);
        b->setMassProps(rb->mass_, inertia);
        b->updateInertiaTensor();
        // Bullet's ordinary setter doesn't replace DISABLE_DEACTIVATION, so a body that was
        // kinematic needs the forced one to be able to sleep again.
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
    }
    float dt = rb->gameObject()->context()->time().fixedDeltaTime;
    // Bullet multiplies velocity by (1 - damping)^dt in a step. For dt = 0.02 and drag 1 the
    // wanted factor is 1 / 1.02 = 0.980, its 50th power is about 0.372, and the damping is about
    // 0.628. Raising 0.372 to 0.02 gives 0.980 back.
    auto damping = [&](float d) {
        // Unity's drag scales velocity by 1/(1 + dt*drag) per step; Bullet wants a per-second fraction.
        return (btScalar)std::clamp(1.0 - std::pow(1.0 / (1.0 + dt * d), 1.0 / dt), 0.0, 1.0);
    };
    b->setDamping(damping(rb->drag_), damping(rb->angularDrag_));
    // A factor of 0 removes motion on a frozen axis and 1 leaves it alone.
    auto f = [&](RigidbodyConstraints c) { return Has(rb->constraints_, c) ? 0.f : 1.f; };
    b->setLinearFactor({f(RigidbodyConstraints::FreezePositionX), f(RigidbodyConstraints::FreezePositionY),
                        f(RigidbodyConstraints::FreezePositionZ)});
    b->setAngularFactor({f(RigidbodyConstraints::FreezeRotationX), f(RigidbodyConstraints::FreezeRotationY),
                         f(RigidbodyConstraints::FreezeRotationZ)});
    b->setSleepingThresholds(0.1f, 0.1f);
    if (rb->ccd_ != CollisionDetectionMode::Discrete && o->compound->getNumChildShapes() > 0) {
        btVector3 c;
        btScalar r;
        o->compound->getBoundingSphere(c, r);
        // Both limits scale with the bounding radius. At r = 1, a body that covers more than 0.5
        // in a step is swept as a sphere of radius 0.4. A threshold of 0, set in the other branch,
        // turns the sweep off.
        b->setCcdMotionThreshold(r * 0.5f);
        b->setCcdSweptSphereRadius(r * 0.4f);
    } else {
        b->setCcdMotionThreshold(0);
    }
    // Has to be set before addRigidBody, which gives the world's gravity to a dynamic body unless
    // this flag is there.
    if (rb->useGravity_) b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // No solid shape or no collisions: it still moves, but touches nothing.
    int mask = (o->compound->getNumChildShapes() > 0 && rb->detect_) ? (kAll & ~kTriggerGroup) : 0;
    w.addRigidBody(b, kBodyGroup, mask);
    // The flag stops new gravity from being assigned but doesn't clear what the body already had.
    if (!rb->useGravity_) b->setGravity({0, 0, 0});
    b->setLinearVelocity(v);
    b->setAngularVelocity(av);
    // A sleeping body would otherwise not react to its new shape, mass or constraints.
    if (!rb->kinematic_) b->activate(true);
}

void Physics3DWorld::RemoveBody(Rigidbody* rb) {
    auto* o = static_cast<Obj*>(rb->obj_);
    if (!o) return;
    ++edits_;
    hearing_.Forget();
    // Saved so that the body resumes at this speed if it is enabled again.
    rb->velocity_ = V(o->body()->getLinearVelocity());
    rb->angularVelocity_ = V(o->body()->getAngularVelocity());
    std::vector<Collider*> attached = o->children, keep;
    // The list is emptied and obj_ cleared before colliders are taken out. Unplace then returns
    // early and doesn't rebuild a body that is about to go.
    o->children.clear();
    for (Collider* c : attached) {
        c->obj_ = nullptr;
        c->body_ = nullptr;
        if (c->isActiveAndEnabled() && !c->gameObject()->isDestroying()) keep.push_back(c);
        else {
            c->obj_ = nullptr;
            RemoveCollider(c, true);
        }
    }
    impl_->Drop(o);
    rb->obj_ = nullptr;
    rb->world_ = nullptr;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
    // Runs after the body is unlinked. Place ignores a disabled or inactive rigidbody, so
    // colliders under one become static objects of their own.
    for (Collider* c : keep) Place(c);
}

void Physics3DWorld::AddCollider(Collider* c) {
    if (c->world_ == this) return;
    c->world_ = this;
    colliders_.push_back(c);
    Place(c);
}

// Decides how a collider enters Bullet. A solid one under an active rigidbody joins that body's
// compound, and any other gets an Obj to itself. The collider must not be placed already, which is
// why RebuildCollider calls Unplace first.
void Physics3DWorld::Place(Collider* c) {
    auto& w = impl_->W(this);
    ++edits_;
    hearing_.Forget();  // the collider may hang on another body now
    c->rectTransform_ = c->transform()->isRect();
    Rigidbody* rb = c->GetComponentInParent<Rigidbody>();
    // Just the nearest rigidbody counts. If that one is off the collider is treated as having
    // none, and the search doesn't go on to a parent further up.
    if (rb && (!rb->enabled() || !rb->gameObject()->activeInHierarchy())) rb = nullptr;
    if (rb && !c->isTrigger_) {
        EnsureBody(rb);
        auto* o = static_cast<Obj*>(rb->obj_);
        c->body_ = rb;
        c->obj_ = o;
        if (std::find(o->children.begin(), o->children.end(), c) == o->children.end()) o->children.push_back(c);
        RebuildBodyShape(rb);
        return;
    }
    // A trigger keeps a link to its body although it isn't part of the compound, so the body is
    // made to exist here.
    if (rb) EnsureBody(rb);
    c->body_ = rb;
    // Static colliders and every trigger stand alone and follow their transforms.
    Obj* o = impl_->Make();
    o->single = c;
    o->trigger = c->isTrigger_;
    o->compound = std::make_unique<btCompoundShape>();
    Transform* ct = c->transform();
    Vector3 scale = ct->lossyScale();
    ColliderShape3D s = c->Shape();
    auto shape = MakeShape(s, scale, false, o->meshes);
    if (shape) {
        // The compound is used even for one shape because it can hold the center offset, which
        // leaves the object's own pose equal to the transform's.
        o->compound->addChildShape(btTransform(btQuaternion::getIdentity(), B(Vector3::Scale(s.center, scale))), shape.get());
        o->shapes.push_back(std::move(shape));
    }
    o->co = std::make_unique<btCollisionObject>();
    o->co->setCollisionShape(o->compound.get());
    o->co->setWorldTransform(Pose(ct));
    o->co->setUserPointer(o);
    auto mat = c->material_;
    o->co->setFriction(mat ? mat->dynamicFriction : 0.6f);
    o->co->setRestitution(mat ? mat->bounciness : 0.f);
    o->frictionCombine = mat ? mat->frictionCombine : PhysicMaterialCombine::Average;
    o->bounceCombine = mat ? mat->bounceCombine : PhysicMaterialCombine::Average;
    if (o->trigger) {
        // The first flag lets Bullet detect contacts without pushing anything apart.
        o->co->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
        o->co->setActivationState(DISABLE_DEACTIVATION);
        w.addCollisionObject(o->co.get(), kTriggerGroup, kTriggerGroup);
    } else {
        o->co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // Two static objects can't move into each other, so pairs of them are filtered out.
        w.addCollisionObject(o->co.get(), kStaticGroup, kAll & ~kStaticGroup & ~kTriggerGroup);
    }
    c->obj_ = o;
    // Remembers the state this placement was built from. SyncTransforms compares against it, and a
    // stale value would make it move or rebuild the collider again for nothing.
    c->seenVersion_ = ct->version();
    c->seenScale_ = scale;
    c->seenPos_ = ct->position();
    c->seenRot_ = ct->rotation();
    c->seenLayer_ = c->gameObject()->layer();
}

// The reverse of Place, and it leaves the collider registered in colliders_. A lone Obj is freed,
// while a body stays and is rebuilt without the collider.
void Physics3DWorld::Unplace(Collider* c) {
    auto* o = static_cast<Obj*>(c->obj_);
    c->obj_ = nullptr;
    Rigidbody* rb = c->body_;
    c->body_ = nullptr;
    if (!o) return;
    if (o->single == c) {
        impl_->Drop(o);
    } else if (rb && rb->obj_ == o) {
        o->children.erase(std::remove(o->children.begin(), o->children.end(), c), o->children.end());
        RebuildBodyShape(rb);
    }
}

void Physics3DWorld::RemoveCollider(Collider* c, bool fireExits) {
    if (c->world_ != this) return;
    ++edits_;
    // The collider leaves Bullet and the lists before the exit messages go out. A listener that
    // disables or destroys it again then finds world_ null, and the nested call returns at once.
    Unplace(c);
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    c->world_ = nullptr;
    pairs_.Remove(c, fireExits, [this](Collider* s, Collider* o, Pair& p, bool selfIsA, int kind, int phase) {
        Deliver(s, o, p, selfIsA, kind, phase);
    });
}

// The pair table isn't touched, so changing a shape or material in the middle of a contact sends
// no exit message from here.
void Physics3DWorld::RebuildCollider(Collider* c) {
    if (c->world_ != this) return;
    Unplace(c);
    Place(c);
}

// A component that its own OnDisable or OnDestroy has already taken out fails the world_ test and
// is skipped.
void Physics3DWorld::OnComponentDestroyed(Component* c) {
    if (auto col = dynamic_cast<Collider*>(c); col && col->world_ == this) RemoveCollider(col, true);
    if (auto rb = dynamic_cast<Rigidbody*>(c); rb && rb->world_ == this) RemoveBody(rb);
}

// Carries moves made through transforms into Bullet. Step, the setters for position and rotation,
// and the queries call it first, so they work on current poses.
void Physics3DWorld::SyncTransforms() {
    if (!impl_->world) return;
    // If the mark hasn't changed since the last scan, the scan is skipped. Objects on rect
    // transforms set syncAlways_ again during each scan, so a world that has one is scanned on
    // every call.
    if (!syncAlways_ && Mark() == synced_) return;
    syncAlways_ = false;
    for (Rigidbody* rb : bodies_) {
        Transform* t = rb->transform();
        syncAlways_ |= rb->rectTransform_;
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        // Step stores the pose it wrote back, so a difference here means something else moved the
        // transform. Without this test each scan would wake sleeping bodies.
        if (p == rb->seenPos_ && q == rb->seenRot_) continue;
        btRigidBody* b = static_cast<Obj*>(rb->obj_)->body();
        btTransform xf(B(q), B(p));
        b->setWorldTransform(xf);
        // Setting both poses makes this a jump. Otherwise Bullet could take the distance as motion
        // of a kinematic body and give it a speed.
        b->setInterpolationWorldTransform(xf);
        b->activate(true);
        impl_->world->updateSingleAabb(b);
        rb->seenPos_ = p;
        rb->seenRot_ = q;
    }
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        Transform* t = c->transform();
        syncAlways_ |= c->rectTransform_;
        int layer = c->gameObject()->layer();
        auto* o = static_cast<Obj*>(c->obj_);
        if (layer != c->seenLayer_) {
            c->seenLayer_ = layer;
            if (o && o->co->getBroadphaseHandle())
                impl_->world->getPairCache()->cleanProxyFromPairs(o->co->getBroadphaseHandle(), impl_->dispatcher.get());
        }
        if (o && o->single == c) {
            Vector3 p = t->position();
            Quaternion q = t->rotation();
            // A new pose is enough for a lone collider, and its shape can stay.
            if (p != c->seenPos_ || q != c->seenRot_) {
                o->co->setWorldTransform(btTransform(B(q), B(p)));
                impl_->world->updateSingleAabb(o->co.get());
                c->seenPos_ = p;
                c->seenRot_ = q;
            }
        }
        if (t->version() != c->seenVersion_) {
            c->seenVersion_ = t->version();
            // Scale is part of the shape's geometry, so no change of pose can express it.
            bool rebuild = t->lossyScale() != c->seenScale_;
            if (!rebuild && c->body_ && o && o->rb == c->body_ && c->body_->transform() != t) {
                Transform* bt = c->body_->transform();
                rebuild = (bt->InverseTransformPoint(t->position()) - bt->InverseTransformPoint(c->seenPos_)).sqrMagnitude() > 1e-10f;
            }
            if (rebuild) RebuildCollider(c);
        }
    }
    // Taken at the end, so that whatever the rebuilds above changed is already covered by the
    // stored mark.
    synced_ = Mark();
}

void Physics3DWorld::FixedStep() { Step(Time::fixedDeltaTime()); }

void Physics3DWorld::Step(float dt) {
    if (colliders_.empty() && bodies_.empty()) {
        // Pairs are dropped without messages, since no collider is left to hear them. An empty
        // world also returns before it creates anything in Bullet.
        if (!pairs_.empty()) pairs_.clear();
        return;
    }
    // Rejects NaN as well as zero and negative steps. The code below divides by dt.
    if (!(dt > 0)) return;
    auto& w = impl_->W(this);
    // Gravity is a plain field that can be written at any time, so a change is noticed here.
    // Sleeping bodies must be woken, or they would stay where they came to rest under the old
    // gravity.
    if (!(gravity == impl_->appliedGravity)) {
        w.setGravity(B(gravity));
        impl_->appliedGravity = gravity;
        for (Rigidbody* rb : bodies_)
            if (!rb->kinematic_) static_cast<Obj*>(rb->obj_)->co->activate(true);
    }
    w.getSolverInfo().m_numIterations = std::max(1, defaultSolverIterations);
    SyncTransforms();

    auto& saved = impl_->saved;
    // Entry i belongs to bodies_[i], so the list must keep its order until the loop after the
    // simulation has read it.
    saved.resize(bodies_.size());
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* rb = bodies_[i];
        btRigidBody* b = static_cast<Obj*>(rb->obj_)->body();
        rb->preVelocity_ = V(b->getLinearVelocity());
        saved[i] = {b->getLinearVelocity(), b->getAngularVelocity()};
        if (rb->kinematic_) {
            // Bullet derives a kinematic body's velocity from where it is told to be.
            if (rb->hasMove_ || rb->hasMoveRot_) {
                btTransform xf = b->getWorldTransform();
                if (rb->hasMove_) xf.setOrigin(B(rb->movePos_));
                if (rb->hasMoveRot_) xf.setRotation(B(rb->moveRot_));
                b->setWorldTransform(xf);
            }
            continue;
        }
        if (rb->hasMove_) {
            // This is the velocity that reaches the target in one step: a distance of 1 at dt =
            // 0.02 gives 50. The earlier velocity is put back afterwards.
            b->setLinearVelocity(B((rb->movePos_ - V(b->getWorldTransform().getOrigin())) / dt));
            b->activate(true);
        }
        if (rb->hasMoveRot_) {
            btQuaternion cur = b->getWorldTransform().getRotation();
            btQuaternion d = B(rb->moveRot_) * cur.inverse();
            // A quaternion and its negative are the same rotation, and a positive w gives the
            // shorter way. A turn of 350 degrees becomes one of 10 degrees the other way.
            if (d.w() < 0) d = -d;
            // For no rotation Bullet returns an arbitrary unit axis, and the angle of 0 makes the
            // velocity zero.
            btVector3 axis = d.getAxis();
            b->setAngularVelocity(axis * d.getAngle() / dt);
            b->activate(true);
        }
        if (b->getLinearVelocity().length() > 0 || b->getAngularVelocity().length() > 0) {
            float maxW = rb->maxAngular_;
            // Scales the spin down and keeps its axis. It also limits MoveRotation: with a cap of
            // 7 and dt = 0.02, a step turns by at most 0.14 radians, and a larger request falls
            // short.
            if (b->getAngularVelocity().length() > maxW) b->setAngularVelocity(b->getAngularVelocity().normalized() * maxW);
        }
    }

    // With 0 substeps Bullet runs a single step of exactly dt and keeps no leftover time, so
    // pacing is left to the caller.
    w.stepSimulation(dt, 0);

    // The write-back below leaves nothing for SyncTransforms to find but the colliders' own reading of a moved
    // body: when nothing else moved since its last look, the mark moves on with it.
    bool synced = synced_ == Mark();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* rb = bodies_[i];
        btRigidBody* b = static_cast<Obj*>(rb->obj_)->body();
        if (!rb->kinematic_) {
            // The velocity used to reach a MovePosition target was a means for this step. Putting
            // the old one back keeps the body from flying on.
            if (rb->hasMove_) b->setLinearVelocity(saved[i].first);
            if (rb->hasMoveRot_) b->setAngularVelocity(saved[i].second);
        } else {
            // Clears the speed Bullet derived from the move, so that a kinematic body doesn't
            // appear to be moving afterwards.
            b->setLinearVelocity({0, 0, 0});
            b->setAngularVelocity({0, 0, 0});
        }
        rb->hasMove_ = rb->hasMoveRot_ = false;
        // A sleeping body hasn't moved, so its transform isn't touched.
        if (!b->isActive() && !rb->kinematic_) continue;
        Transform* t = rb->transform();
        const btTransform& xf = b->getWorldTransform();
        Vector3 p = V(xf.getOrigin());
        Quaternion q = Q(xf.getRotation());
        // Writing an unchanged pose is avoided, so a body that stayed put doesn't mark its
        // transform as changed.
        if (!(p == rb->seenPos_)) t->set_position(p);
        if (!(q == rb->seenRot_)) t->set_rotation(q);
        // Read back from the transform instead of reusing p. Under a parent the conversion to
        // local values can round, and the exact comparison in SyncTransforms would then see a move
        // that nobody made.
        rb->seenPos_ = t->position();
        rb->seenRot_ = t->rotation();
    }
    if (synced) synced_ = Mark();
    // Triggers on moving bodies follow them before the overlap pass.
    for (auto& o : impl_->objs) {
        if (!o->trigger || !o->single) continue;
        Collider* c = o->single;
        Transform* t = c->transform();
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        if (p != c->seenPos_ || q != c->seenRot_) {
            o->co->setWorldTransform(btTransform(B(q), B(p)));
            w.updateSingleAabb(o->co.get());
            c->seenPos_ = p;
            c->seenRot_ = q;
        }
    }

    pairs_.BeginStep();
    // Gathers the contacts of two colliders into one pair for the step. The first touch clears the
    // points of the step before and looks up who listens, and later touches just add to it.
    auto pairFor = [&](Collider* x, Collider* y, bool trigger) -> Pair& {
        bool first;
        Pair& p = pairs_.Touch(x, y, first);
        if (first) {
            p.points.clear();
            // Contact points and the velocity are read only by a collision's listeners.
            ContactTable<Pair>::Hear(p, x, y, trigger, hearing_, kHooks3D);
            if (p.heard && !p.trigger) p.relVel = RelativeVelocityOf(p, !p.entered);
        }
        return p;
    };
    btDispatcher* d = w.getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        Obj* oa = ObjOf(m->getBody0());
        Obj* ob = ObjOf(m->getBody1());
        if (!oa || !ob || oa->trigger || ob->trigger) continue;
        // At least one side must be simulated, so two kinematic bodies, or a kinematic and a
        // static one, send no collision messages.
        if (!oa->dynamic() && !ob->dynamic()) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouch) continue;
            Collider* ca = oa->At(pt.m_index0);
            Collider* cb = ob->At(pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            Pair& p = pairFor(ca, cb, false);
            // The touch is already recorded. Points are left out when nobody needs them, and
            // FillPointsLate can fetch them if a listener turns up.
            if (!p.hasPoints) continue;
            p.points.push_back(PointOf(pt, p.a.get(), p.b.get(), ca));
        }
    }
    struct Overlaps : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self = nullptr;
        std::vector<std::pair<Physics3DWorld::Obj*, int>> found;
        Overlaps() {
            m_collisionFilterGroup = kAll;
            m_collisionFilterMask = kAll;
        }
        // Replaces the usual group test, under which a trigger would meet triggers alone. Objects
        // with mask 0 are left out, which are bodies with collision detection off or without a
        // shape.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != self && proxy->m_collisionFilterMask != 0;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > 1e-3f) return 0;
            bool selfIs0 = w0->getCollisionObject() == self;
            const btCollisionObject* other = selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
            // Either object may come first, so the index has to be taken from the same side as
            // other.
            if (Physics3DWorld::Obj* o = ObjOf(other)) found.push_back({o, selfIs0 ? i1 : i0});
            return 0;
        }
    };
    for (auto& o : impl_->objs) {
        if (!o->trigger || !o->single || o->shapes.empty()) continue;
        Collider* c = o->single;
        Overlaps cb;
        cb.self = o->co.get();
        w.contactTest(o->co.get(), cb);
        for (auto& [other, idx] : cb.found) {
            Collider* oc = other->At(idx);
            if (!oc || oc == c) continue;
            // contactTest doesn't go through the pair filter, so the layer rule is applied again
            // here.
            if (GetIgnoreLayerCollision(c->gameObject()->layer(), oc->gameObject()->layer())) continue;
            pairFor(c, oc, true).trigger = true;
        }
    }
    // Messages go out after the loops are done. A listener may create, disable or destroy objects,
    // which changes the very lists those loops walk.
    pairs_.DeliverHeard<Collider>(hearing_, kHooks3D, [this](Collider* s, Collider* o, Pair& p, bool selfIsA, int kind,
                                                          int phase) { Deliver(s, o, p, selfIsA, kind, phase); });
}

Vector3 Physics3DWorld::RelativeVelocityOf(const Pair& p, bool isNew) const {
    // A rigidbody without a Bullet body isn't simulated and is passed on as null.
    auto simulated = [](Rigidbody* rb) { return rb && rb->obj_ ? rb : nullptr; };
    return RelativeVelocity(simulated(p.a->attachedRigidbody()), simulated(p.b->attachedRigidbody()), isNew);
}

// A listener came up during this step's callbacks: find the pair's points again in the manifolds.
void Physics3DWorld::FillPointsLate(Pair& p) {
    // Set before the search, so a pair for which nothing is found isn't searched again.
    p.hasPoints = true;
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b || !impl_->world) return;
    btDispatcher* d = impl_->world->getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        Obj* oa = ObjOf(m->getBody0());
        Obj* ob = ObjOf(m->getBody1());
        // The same tests as in Step, so a late listener gets its points chosen by the same rules
        // as the others.
        if (!oa || !ob || oa->trigger || ob->trigger || (!oa->dynamic() && !ob->dynamic())) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouch) continue;
            Collider* ca = oa->At(pt.m_index0);
            Collider* cb = ob->At(pt.m_index1);
            // Bullet may hold the two in either order. PointOf takes ca to turn the normal to a's
            // side.
            if (!((ca == a && cb == b) || (ca == b && cb == a))) continue;
            p.points.push_back(PointOf(pt, a, b, ca));
        }
    }
}

// The last check before a listener is called. Hook bits come first, then whether the object can
// still receive messages, since an earlier callback may have disabled it. selfIsA is passed on so
// that the contact can be seen from the right side.
void Physics3DWorld::Deliver(Collider* self, Collider* other, Pair& p, bool selfIsA, int kind, int phase) {
    GameObject* go = self->gameObject();
    if (!go || !(hearing_.Of(self) & kHooks3D.hook[kind][phase])) return;
    if (go->isDestroying() || !go->activeInHierarchy()) return;
    if (kind == 1 && phase != 2 && !p.heard) {
        // A listener that came up in this step's callbacks: the step measured nothing for it yet.
        p.relVel = RelativeVelocityOf(p, phase == 0);
        p.heard = true;
    }
    // Exit messages skip both measurements, because the contact is already over.
    if (kind == 1 && phase != 2 && !p.hasPoints) FillPointsLate(p);
    DeliverContact<Contacts3D>(self, other, p, selfIsA, kind, phase);
}

// ---- queries ----
namespace {
// Bit n of the mask stands for layer n: with mask 5, layers 0 and 2 pass and layer 1 doesn't.
// Triggers pass when the call asks for them, or when it defers to the global setting and that is
// on.
bool Wanted(const Collider* c, int mask, QueryTriggerInteraction q, bool globalTriggers) {
    if (!c || !((mask >> c->gameObject()->layer()) & 1)) return false;
    bool triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && globalTriggers);
    return triggers || !c->isTrigger();
}

// Tests a temporary object that is not added to the world. A collider can be reported once per
// contact point, so repeats are dropped. The result is sorted by instance id so that its order
// doesn't depend on how Bullet walks the scene.
std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& xf, int mask, QueryTriggerInteraction q) {
    auto& pw = World();
    std::vector<Collider*> out;
    if (!pw.hasWorld()) return out;
    pw.SyncTransforms();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(xf);
    struct CB : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self = nullptr;
        std::vector<std::pair<Physics3DWorld::Obj*, int>> found;
        CB() {
            m_collisionFilterGroup = kAll;
            m_collisionFilterMask = kAll;
        }
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > 1e-3f) return 0;
            // Bullet may hand the pair over either way round.
            bool selfIs0 = w0->getCollisionObject() == self;
            if (auto* o = ObjOf((selfIs0 ? w1 : w0)->getCollisionObject())) found.push_back({o, selfIs0 ? i1 : i0});
            return 0;
        }
    } cb;
    cb.self = &probe;
    pw.impl().world->contactTest(&probe, cb);
    for (auto& [o, idx] : cb.found) {
        Collider* c = o->At(idx);
        if (Wanted(c, mask, q, pw.queriesHitTriggers) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
    return out;
}
}  // namespace

Vector3 Physics::gravity() { return World().gravity; }
// Just stores the value. The next Step passes it to Bullet and wakes the bodies.
void Physics::set_gravity(Vector3 g) { World().gravity = g; }
int Physics::defaultSolverIterations() { return World().defaultSolverIterations; }
void Physics::set_defaultSolverIterations(int n) { World().defaultSolverIterations = std::max(1, n); }
int Physics::defaultSolverVelocityIterations() { return World().defaultSolverVelocityIterations; }
void Physics::set_defaultSolverVelocityIterations(int n) { World().defaultSolverVelocityIterations = std::max(1, n); }
bool Physics::queriesHitTriggers() { return World().queriesHitTriggers; }
void Physics::set_queriesHitTriggers(bool on) { World().queriesHitTriggers = on; }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { World().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return World().GetIgnoreLayerCollision(a, b); }
void Physics::SyncTransforms() { World().SyncTransforms(); }

// Returns one hit per collider, the nearest, sorted from near to far. A zero direction, a distance
// that isn't positive or a scene without a Bullet world gives an empty list.
std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
    auto& pw = World();
    std::vector<RaycastHit> hits;
    Vector3 dir = direction.normalized();
    if (!pw.hasWorld() || dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return hits;
    pw.SyncTransforms();
    float len = std::min(maxDistance, kMaxRay);
    btVector3 from = B(origin), to = B(origin + dir * len);
    struct CB : btCollisionWorld::RayResultCallback {
        struct Hit {
            Physics3DWorld::Obj* o;
            int index;
            float fraction;
            btVector3 normal;
        };
        std::vector<Hit> found;
        CB() {
            m_collisionFilterGroup = kAll;
            m_collisionFilterMask = kAll;
        }
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            auto* o = ObjOf(r.m_collisionObject);
            if (!o) return 1;
            // For a compound, Bullet puts the child's index in the triangle field. If no shape
            // info comes, -1 makes At fall back to the lone collider or the first child.
            int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            found.push_back({o, idx, (float)r.m_hitFraction, n});
            // Returning 1 keeps the ray at full length. Returning the hit's fraction would cut it
            // there and could lose the objects behind.
            return 1;
        }
    } cb;
    pw.impl().world->rayTest(from, to, cb);
    std::map<Collider*, RaycastHit> best;
    for (auto& h : cb.found) {
        Collider* c = h.o->At(h.index);
        if (!Wanted(c, layerMask, q, pw.queriesHitTriggers)) continue;
        // The fraction is relative to the capped length: 0.25 of a ray of 40 is a distance of 10.
        float dist = h.fraction * len;
        auto it = best.find(c);
        // A mesh can be struck in several triangles, and just the nearest hit per collider is
        // kept.
        if (it != best.end() && it->second.distance <= dist) continue;
        RaycastHit r;
        r.collider = c;
        r.rigidbody = c->attachedRigidbody();
        r.transform = c->transform();
        r.distance = dist;
        r.point = origin + dir * dist;
        r.normal = V(h.normal).normalized();
        best[c] = r;
    }
    for (auto& [c, h] : best) hits.push_back(h);
    // The map is ordered by address, which can vary between runs. Sorting by distance, with the
    // instance id to break ties, makes the order repeatable.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->instanceId() < b.collider->instanceId();
    });
    return hits;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    auto all = RaycastAll(origin, direction, maxDistance, layerMask, q);
    // The list is sorted, so its front is the nearest hit. On a miss, hit is reset and doesn't
    // keep what the caller had in it.
    hit = all.empty() ? RaycastHit{} : all.front();
    return !all.empty();
}
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    RaycastHit h;
    return Raycast(origin, direction, h, maxDistance, layerMask, q);
}
std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q) {
    // Zero and negative radii become 0.0001, so the query acts like a test of a point.
    btSphereShape s(std::max(1e-4f, radius));
    return Overlap(s, btTransform(btQuaternion::getIdentity(), B(center)), layerMask, q);
}
std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 half, Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction q) {
    // The box is given by half extents: (1, 1, 1) covers 2 along each axis. Signs are ignored and
    // a flat axis gets a minimal thickness.
    btBoxShape s(B({std::max(1e-4f, std::fabs(half.x)), std::max(1e-4f, std::fabs(half.y)), std::max(1e-4f, std::fabs(half.z))}));
    return Overlap(s, btTransform(B(orientation.normalized()), B(center)), layerMask, q);
}

}  // namespace engine
