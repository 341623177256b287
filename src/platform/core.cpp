/*
 * Implements the object tree and hands game calls on to the engine. A transform stores only local
 * values; world values are worked out on each read by climbing the parents, so moving a parent
 * needs no update of its children. Rotation is held twice, as angles and as the matrix made from
 * them, and SetLocalEulerAngles sets both together. Attaching, activation, scheduling and routines
 * go through EngineAccess, while components and behaviour states live in pools and return there
 * when deleted.
 */
#include "platform/core.h"

#include <algorithm>
#include <cmath>

#include "platform/detail/engine_access.h"
#include "platform/detail/pool.h"
#include "platform/engine.h"

namespace tw {

void Fatal(const char* what) {
  std::fprintf(stderr, "twinwalls: fatal: %s\n", what);
  // Flushed first because abort need not flush open streams, and the message would be lost.
  std::fflush(stderr);
  std::abort();
}

// ---------------------------------------------------------------- Mat3

Mat3 Mat3::operator*(const Mat3& o) const {
  // The right-hand matrix acts first: (a * b) * v equals a * (b * v), which is why parents stand
  // on the left in the world chains below.
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
  return r;
}

Mat3 Mat3::Transposed() const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
  return r;
}

float Mat3::Determinant() const {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

Mat3 Mat3::Inverse() const {
  float d = Determinant();
  Mat3 r;
  // r starts as the identity, so clearing the diagonal returns an all-zero matrix. Under a parent
  // scaled to zero, SetPosition therefore stores a zero local position instead of infinities.
  if (std::fabs(d) < 1e-12f) {  // a zero scale: nothing sensible to invert
    r.m[0][0] = r.m[1][1] = r.m[2][2] = 0;
    return r;
  }
  float id = 1.0f / d;
  r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * id;
  r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * id;
  r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * id;
  r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * id;
  r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * id;
  r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * id;
  r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * id;
  r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * id;
  r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * id;
  return r;
}

static constexpr float kDeg = 3.14159265358979f / 180.0f;

// Exact values for whole quarter turns, so that a 180° mirror is exactly -x.
static void SinCos(float degrees, float& s, float& c) {
  float q = degrees / 90.0f;
  if (q == std::floor(q)) {
    // The inner fmod keeps the sign and the outer one brings the result into 0..3: -90° gives q =
    // -1, then 3, hence sine -1 and cosine 0.
    int k = static_cast<int>(std::fmod(std::fmod(q, 4.0f) + 4.0f, 4.0f));
    static const float ss[4] = {0, 1, 0, -1}, cc[4] = {1, 0, -1, 0};
    s = ss[k];
    c = cc[k];
    return;
  }
  s = std::sin(degrees * kDeg);
  c = std::cos(degrees * kDeg);
}

Mat3 Mat3::FromEuler(Vec3 d) {
  float sx, cx, sy, cy, sz, cz;
  SinCos(d.x, sx, cx);
  SinCos(d.y, sy, cy);
  SinCos(d.z, sz, cz);
  // ToEuler reads its angles back from particular cells of this product, so the order of the
  // factors must stay the same in both.
  Mat3 r;  // Ry * Rx * Rz
  r.m[0][0] = cy * cz + sy * sx * sz;
  r.m[0][1] = -cy * sz + sy * sx * cz;
  r.m[0][2] = sy * cx;
  r.m[1][0] = cx * sz;
  r.m[1][1] = cx * cz;
  r.m[1][2] = -sx;
  r.m[2][0] = -sy * cz + cy * sx * sz;
  r.m[2][1] = sy * sz + cy * sx * cz;
  r.m[2][2] = cy * cx;
  return r;
}

Mat3 Mat3::Scale(Vec3 s) {
  Mat3 r;
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

static float Wrap360(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  // Snaps both ends of the circle to zero, so a rounding error such as -0.00005 does not read back
  // as nearly 360.
  if (std::fabs(r - 360.0f) < 1e-4f || std::fabs(r) < 1e-4f) r = 0;
  return r;
}

Vec3 Mat3::ToEuler() const {
  // Rounding can push the cell slightly past 1, where asin would return NaN.
  float sx = std::clamp(-m[1][2], -1.0f, 1.0f);
  float x = std::asin(sx) / kDeg, y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[0][2], m[2][2]) / kDeg;
    z = std::atan2(m[1][0], m[1][1]) / kDeg;
  } else {  // gimbal lock: put it all in y
    // With x at ±90 only a combination of y and z can be told apart: angles 90, 30, 10 read back
    // as 90, 20, 0, which is the same rotation.
    y = std::atan2(-m[2][0], m[0][0]) / kDeg;
    z = 0;
  }
  return {Wrap360(x), Wrap360(y), Wrap360(z)};
}

// ---------------------------------------------------------------- Transform

void Transform::SetLocalEulerAngles(Vec3 degrees) {
  // The angles are kept as given, not wrapped: 450 reads back as 450 until something recomputes
  // them through ToEuler.
  rest_->euler = degrees;
  rest_->rot = Mat3::FromEuler(degrees);
}

Mat3 Transform::Rotation() const {
  // Multiplies pure rotations only. Taking the rotation out of WorldLinear would not do, since
  // uneven scales above a turned child shear it.
  Transform* p = Parent();
  return p ? p->Rotation() * rest_->rot : rest_->rot;
}

Mat3 Transform::WorldLinear() const {
  // Scale acts first, along the object's own axes, and then the rotation.
  Mat3 local = rest_->rot * Mat3::Scale(rest_->scale);
  Transform* p = Parent();
  return p ? p->WorldLinear() * local : local;
}

Vec3 Transform::Position() const {
  Transform* p = Parent();
  // The object's own rotation and scale play no part: with an unrotated root parent at x = 10
  // scaled by 2, a local x of 3 gives 16.
  return p ? p->Position() + p->WorldLinear() * pos_ : pos_;
}

void Transform::SetPosition(Vec3 world) {
  Transform* p = Parent();
  pos_ = p ? p->WorldLinear().Inverse() * (world - p->Position()) : world;
}

Vec3 Transform::ToParentSpace(Vec3 worldDelta) const {
  Transform* p = Parent();
  return p ? p->WorldLinear().Inverse() * worldDelta : worldDelta;
}

Vec3 Transform::LossyScale() const {
  Vec3 s = rest_->scale;
  // Multiplies axis by axis and ignores rotations, so under turned parents with uneven scales it
  // is only an approximation of the world scale.
  for (Transform* p = Parent(); p; p = p->Parent())
    s = {s.x * p->rest_->scale.x, s.y * p->rest_->scale.y, s.z * p->rest_->scale.z};
  return s;
}

void Transform::Rotate(Vec3 degrees) {
  // Multiplying on the right turns about the object's own axes. Going back through angles keeps
  // the stored pair in step and leaves them wrapped to 0..360.
  SetLocalEulerAngles((rest_->rot * Mat3::FromEuler(degrees)).ToEuler());
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->Parent()) t = t->Parent();
  return t;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == Parent()) return;
  // Starts at the new parent itself, so parenting an object to itself is caught too, and runs
  // before any link changes.
  for (Transform* p = parent; p; p = p->Parent())
    TW_CHECK(p != this, "SetParent would make an object its own ancestor");
  Vec3 worldPos{}, lossy{};
  Mat3 worldRot;
  // These must be read while the old parent is still linked, since all three climb the chain.
  if (keepWorld) {
    worldPos = Position();
    worldRot = Rotation();
    lossy = LossyScale();
  }
  if (Parent()) {
    auto& sib = Parent()->rest_->children;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  rest_->parent = parent;
  if (Parent())
    detail::PushRecycled(Parent()->rest_->children, this,
                         detail::EngineAccess::SpareChildren(GetGameObject().GetEngine()));
  if (keepWorld) {
    // From here Parent() is the new parent, against which the locals are recomputed.
    SetPosition(worldPos);
    // The transpose of a rotation is its inverse, so this removes the new parent's rotation from
    // the left.
    Mat3 pr = Parent() ? Parent()->Rotation() : Mat3{};
    SetLocalEulerAngles((pr.Transposed() * worldRot).ToEuler());
    Vec3 ps = Parent() ? Parent()->LossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent scale of 2 gives 3; on an axis where the parent's scale is zero
    // the world value is kept as it is.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    rest_->scale = {div(lossy.x, ps.x), div(lossy.y, ps.y), div(lossy.z, ps.z)};
  }
  // Told last, with links and locals settled, whether or not the world placement was kept.
  detail::EngineAccess::OnReparented(GetGameObject().GetEngine(), GetGameObject());
}

Transform* Transform::GetChild(int index) const {
  TW_CHECK(index >= 0 && index < ChildCount(), "GetChild: index out of range");
  return rest_->children[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
  size_t slash = name.find('/');
  // Without a slash, find returns npos and substr takes the whole name.
  std::string_view head = name.substr(0, slash);
  for (Transform* c : rest_->children) {
    if (c->GetGameObject().Name() != head) continue;
    if (slash == std::string_view::npos) return c;
    // Siblings may share a name: when the rest of the path is not under this one, the search goes
    // on to the next.
    if (Transform* t = c->Find(name.substr(slash + 1))) return t;
  }
  return nullptr;
}

int Transform::SiblingIndex() const {
  if (!Parent()) return 0;
  auto& sib = Parent()->rest_->children;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!Parent()) return;
  auto& sib = Parent()->rest_->children;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // Clamped after the removal, so the upper limit is the last place: of three siblings, index 5
  // becomes 2.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, const_cast<Transform*>(this));
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->Parent())
    if (t == &other) return true;
  return false;
}

// ---------------------------------------------------------------- Component

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_->ActiveInHierarchy(); }

// The flag is stored even when the object is inactive or the component not yet awake; only the
// hooks are skipped then.
void Component::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  // A component constructed disabled (Animator(states, false)) is not attached yet.
  if (!owner_ || !owner_->ActiveInHierarchy() || !awoken_) return;
  if (behaviour_) detail::EngineAccess::SyncRuns(GetEngine(), static_cast<Behaviour&>(*this));
  if (on)
    EngineEnable();
  else
    EngineDisable();
}

// ---------------------------------------------------------------- GameObject

void ComponentDelete::operator()(Component* c) const {
  // Pool and address are taken before the destructor runs: pool_ ends with the object, and the
  // cast needs its full dynamic type.
  detail::Pool* pool = c->pool_;
  void* storage = dynamic_cast<void*>(c);  // the whole object, wherever Component sits in it
  c->~Component();
  pool->Give(storage);
}

static_assert(sizeof(GameObject) <= 64, "an object's hot part is one cache line");

GameObject::GameObject(Engine& engine, detail::ObjectRest& rest)
    : engine_(&engine), transform_(rest) {
  rest.owner = this;
}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string_view tag) {
  // Only a pointer is kept, so the interned string must outlive this record.
  Rest().tag = &detail::EngineAccess::Intern(*engine_, tag);
}

detail::Pool& GameObject::StorageFor(const void* key, size_t size, size_t align) {
  return detail::EngineAccess::StorageFor(*engine_, key, size, align);
}

void* GameObject::Take(detail::Pool& pool) { return pool.Take(); }

void GameObject::GiveState(Behaviour& b, const BehaviourHooks& hooks) {
  // Its address is the key, not its value; behaviours of all types share this one pool, as their
  // State has the same layout.
  static constexpr char kStateKey = 0;
  detail::Pool& pool = StorageFor(&kStateKey, sizeof(Behaviour::State), alignof(Behaviour::State));
  b.state_ = ::new (pool.Take()) Behaviour::State{&hooks, &pool};
}

void GameObject::Attach(ComponentPtr c) {
  // Set first, because a component reaches its engine through its owner.
  c->owner_ = this;
  Component* raw = c.get();
  detail::EngineAccess::Adopt(*engine_, *raw);
  detail::PushRecycled(Rest().components, std::move(c),
                       detail::EngineAccess::SpareComponents(*engine_));
  // Last, so that the component is already in the list when it wakes and GetComponent can find it.
  if (activeInHierarchy_) detail::EngineAccess::WakeComponent(*engine_, *raw);
}

void GameObject::SetActive(bool on) {
  // Compares the object's own flag only: switching on a child of an inactive parent records the
  // wish, while ActiveInHierarchy also depends on the ancestors.
  if (on == activeSelf_) return;
  activeSelf_ = on;
  detail::EngineAccess::RefreshActive(*engine_, *this);
}

// ---------------------------------------------------------------- Behaviour

Behaviour::~Behaviour() {
  // Null for a behaviour that was never added to an object. The pool pointer lives inside the
  // state, so it is copied out before the state is destroyed.
  if (!state_) return;
  detail::Pool* pool = state_->pool;
  state_->~State();
  pool->Give(state_);
}

const Operation* Behaviour::FindOp(std::string_view name) const {
  if (state_ && state_->hooks->operations)
    for (const Operation& op : state_->hooks->operations())
      if (op.name == name) return &op;
  return nullptr;
}

bool Behaviour::HasOperation(std::string_view name) const { return FindOp(name) != nullptr; }

// The stored pointer was cast from a method of the concrete type. Calling it on this is valid
// because the table comes from that same type's hooks.
bool Behaviour::Call(std::string_view name) {
  if (const Operation* op = FindOp(name)) {
    (this->*op->fn)();
    return true;
  }
  GetEngine().Logger().Error("no operation \"" + std::string(name) + "\" on object \"" +
                             GetGameObject().Name() + "\"");
  return false;
}

using Access = detail::EngineAccess;

void Behaviour::Invoke(std::string_view name, float delay) {
  // The -1 stands where InvokeRepeating passes its period: this call does not repeat.
  Access::Schedule(GetEngine(), *this, name, delay, -1);
}
void Behaviour::InvokeRepeating(std::string_view name, float delay, float period) {
  Access::Schedule(GetEngine(), *this, name, delay, period);
}
void Behaviour::CancelInvoke() { Access::CancelScheduled(GetEngine(), *this, {}); }
void Behaviour::CancelInvoke(std::string_view name) {
  Access::CancelScheduled(GetEngine(), *this, name);
}
bool Behaviour::IsInvoking(std::string_view name) const {
  return Access::IsScheduled(GetEngine(), *this, name);
}
void Behaviour::StartRoutine(Routine r) { Access::StartRoutine(GetEngine(), *this, std::move(r)); }
void Behaviour::StopAllRoutines() { Access::StopRoutines(GetEngine(), *this); }

void Behaviour::EngineAwake() {
  // Registered before Awake, so the game's code runs on a behaviour the engine already knows.
  Access::RegisterBehaviour(GetEngine(), *this);
  Awake();
}
void Behaviour::EngineDisable() {
  // Routines stop with their object's deactivation (the engine sees to that,
  // disabled behaviours included), not when only this behaviour is disabled.
  OnDisable();
}
void Behaviour::EngineDestroy() {
  // OnDestroy runs before the cancelling, so calls it schedules itself are dropped too.
  OnDestroy();
  Access::CancelScheduled(GetEngine(), *this, {});
}

// These shortcuts go through the owner, which is null until Attach: use them from Awake on, not in
// a behaviour's constructor.
Prefs& Behaviour::PlayerPrefs() const { return GetEngine().PlayerPrefs(); }
Random& Behaviour::Rand() const { return GetEngine().Rand(); }
Log& Behaviour::Logger() const { return GetEngine().Logger(); }
InputState& Behaviour::Input() const { return GetEngine().Input(); }
SceneManager& Behaviour::Scenes() const { return GetEngine().Scenes(); }
AppServices& Behaviour::App() const { return GetEngine().App(); }
UiSystem& Behaviour::UI() const { return GetEngine().UI(); }
PhysicsWorld& Behaviour::Physics2D() const { return GetEngine().Physics2D(); }
GameObject* Behaviour::Find(std::string_view name) const { return GetEngine().Find(name); }
GameObject* Behaviour::FindWithTag(std::string_view tag) const {
  return GetEngine().FindWithTag(tag);
}
void Behaviour::Destroy(GameObject& obj, float delay) const { GetEngine().Destroy(obj, delay); }

}  // namespace tw
