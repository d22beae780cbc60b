/*
 * Runs the frame loop and manages the lifetime of objects, components, routines, delayed calls and
 * scenes. Step drives the phases in a fixed order: starts, fixed steps, updates, routines and
 * delayed calls, late updates, rendering, then destruction and scene loads. Hooks may create or
 * destroy things at nearly any point, so the loops go by index up to a size taken beforehand, and
 * removal happens in stages. Destroy only marks and queues, ProcessDestruction runs the hooks and
 * empties slots, and SweepRoutines and CompactComponents close the gaps at the end of the frame.
 * Each component and object stores its own slot in worldIndex_, which must match the vectors
 * whenever they are renumbered.
 */
#include "platform/engine/core/world.h"

#include <algorithm>
#include <string>

#include "platform/engine/core/check.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/log/log.h"

namespace engine {
namespace {
// The world last constructed or now being stepped. Each world remembers the one before it, so they
// nest like a stack.
World* gCurrent = nullptr;
}

World::World() : previousCurrent_(gCurrent) {
  gCurrent = this;
  systemCache_.reserve(32);
}

World::~World() {
  // Objects go first (their disable hooks unregister from systems), then the systems.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    // Only roots are destroyed here, since DestroyObjectNow takes the whole tree below them. The
    // size is read again each turn because hooks may append objects.
    GameObject* o = objects_[i].get();
    if (o && !o->transform().parent()) DestroyObjectNow(*o);
  }
  // Catches what the first pass left, such as a child that a hook moved to the root after its
  // index had gone by.
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i]) DestroyObjectNow(*objects_[i]);
  // SweepRoutines does nothing while a routine is marked as running, so the mark is cleared to
  // force the final sweep.
  runningRoutine_ = 0;
  SweepRoutines();
  objects_.clear();
  closing_ = true;
  systemCache_.clear();
  systems_.clear();
  if (gCurrent == this) gCurrent = previousCurrent_;
}

World& World::Current() {
  // Precondition: HasCurrent() is true, as the pointer is dereferenced without a check.
  return *gCurrent;
}
bool World::HasCurrent() {
  return gCurrent != nullptr;
}

std::size_t World::objectCount() const {
  // Counts filled slots, because destroyed objects leave null ones until CompactComponents runs.
  return static_cast<std::size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](auto& o) { return o != nullptr; }));
}

// ---------------------------------------------------------------- frame

template <class F>
void World::ForEachStartedComponent(Hook hook, F&& f) {
  // The list holds indexes into components_, not pointers, so a destroyed component shows up as a
  // null slot instead of a dangling pointer.
  std::vector<std::uint32_t>& list = hookLists_[hook];
  if (hookListHasQuiet_[hook]) {
    hookListHasQuiet_[hook] = false;
    // Hooks are bits in one byte, so their numbers must stay within 0 to 7.
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << hook);
    std::erase_if(list, [&](std::uint32_t i) { return (quietHooks_[i] & bit) != 0; });
  }
  // Components that join during the pass are appended and wait for the next one, as they always have;
  // one that goes quiet stays listed until then.
  const std::size_t n = list.size();
  // list[k] is looked up afresh each turn since f may register components and make the list
  // reallocate. The flags are tested per turn too, as f may disable or destroy a component further
  // on.
  for (std::size_t k = 0; k < n; ++k) {
    Component* c = components_[list[k]];
    if (c && c->live_ && c->started_ && !c->destroyRequested_) f(*c);
  }
}

void World::Step(float realDt) {
  if (realDt < 0) realDt = 0;
  // Restored at the end, so a world can be stepped from inside another one's frame.
  World* outer = gCurrent;
  gCurrent = this;
  inFrame_ = true;

  time_.unscaledDeltaTime_ = realDt;
  // Suspension stops scaled time only; unscaled time runs on, and with it waits on real seconds.
  time_.deltaTime_ = time_.suspended_ ? 0.0f : realDt * time_.timeScale_;
  time_.time_ += time_.deltaTime_;
  time_.unscaledTime_ += realDt;
  ++time_.frameCount_;

  ForEachSystem([&](System& s) { s.OnLatchInput(*this); });
  RunStartHooks();

  time_.fixedAccumulator_ += time_.deltaTime_;
  // Read once, so a hook that changes fixedDeltaTime_ affects the next frame, not the loop under
  // way.
  const double step = time_.fixedDeltaTime_;
  int steps = 0;
  // The remainder carries over: with a step of 0.02 and a frame of 0.05, two steps run and 0.01
  // waits. The 1e-9 keeps rounding from delaying a step that is due, and maxFixedSteps_ bounds the
  // work after a long frame.
  while (time_.fixedAccumulator_ + 1e-9 >= step && steps < time_.maxFixedSteps_) {
    time_.inFixedStep_ = true;
    time_.fixedTime_ += step;
    ForEachStartedComponent(kHookPhysicsStep, [](Component& c) { c.OnPhysicsStep(); });
    ForEachSystem([&](System& s) { s.OnPhysicsStep(*this, static_cast<float>(step)); });
    ForEachSystem([&](System& s) { s.OnAfterPhysicsStep(*this); });
    time_.inFixedStep_ = false;
    time_.fixedAccumulator_ -= step;
    ++steps;
  }
  if (time_.fixedAccumulator_ + 1e-9 >= step) time_.fixedAccumulator_ = 0;  // a stall: drop the backlog

  ForEachSystem([&](System& s) { s.OnInput(*this); });
  ForEachStartedComponent(kHookUpdate, [](Component& c) { c.OnUpdate(); });
  // Placed between the two update hooks, so what routines and delayed calls change is visible to
  // OnLateUpdate in the same frame.
  TickRoutines();
  TickInvokes();
  ForEachSystem([&](System& s) { s.OnTweens(*this); });
  ForEachSystem([&](System& s) { s.OnAnimation(*this); });
  ForEachStartedComponent(kHookLateUpdate, [](Component& c) { c.OnLateUpdate(); });
  ForEachSystem([&](System& s) { s.OnRender(*this); });
  TickEndOfFrameRoutines();
  ForEachSystem([&](System& s) { s.OnEndOfFrame(*this); });

  ProcessDestruction();
  TickAsyncLoad();
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    // Cleared before loading, so a LoadScene call made while the new scene is built is kept for
    // the next frame.
    pendingScene_ = -1;
    PerformSceneLoad(index);
  }
  SweepRoutines();
  // Renumbers the slots that the loops above index by, so it must wait until they have finished.
  CompactComponents();
  ForEachSystem([&](System& s) { s.OnFrameDone(*this); });
  inFrame_ = false;
  gCurrent = outer;
}

void World::StepFrames(int frames, float realDt) {
  for (int i = 0; i < frames; ++i) Step(realDt);
}

void World::StepSeconds(float seconds, float realDt) {
  // Measured in unscaled time, so suspension doesn't prolong it. The slack avoids an extra step
  // from rounding: 1 second at 0.25 takes four. realDt must be positive, or time would not advance
  // and the loop would not end.
  double end = time_.unscaledTime_ + seconds - 1e-9;
  while (time_.unscaledTime_ < end) Step(realDt);
}

void World::RunStartHooks() {
  // Components registered by an OnStart wait for the next frame, as they would in a scan of every component.
  // Only a component enabled since the last look can be due a start (most waiting ones sit in hidden panels).
  if (!startDue_ && !unstartedDirty_) return;
  // Cleared before the loop, so a component enabled by an OnStart raises it again for the next
  // frame.
  startDue_ = false;
  const std::size_t n = unstarted_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = unstarted_[i];
    if (c && c->live_ && !c->started_ && !c->destroyRequested_) {
      // Set before the hook, so a nested look at this component doesn't start it twice.
      c->started_ = true;
      unstartedDirty_ = true;
      c->OnStart();
    }
  }
  if (!unstartedDirty_) return;
  unstartedDirty_ = false;
  // Closes the gaps in place, keeping the order. It covers the full current size, including
  // components that OnStart hooks appended beyond n.
  std::size_t w = 0;
  for (std::size_t r = 0; r < unstarted_.size(); ++r) {
    Component* c = unstarted_[r];
    if (!c) continue;
    if (c->started_) {
      // The largest index marks "not in the list"; the range check in DropFromStartList then turns
      // it away.
      c->startSlot_ = static_cast<std::size_t>(-1);
      continue;
    }
    c->startSlot_ = w;
    unstarted_[w++] = c;
  }
  unstarted_.resize(w);
}

void World::DropFromStartList(Component& c) {
  if (c.startSlot_ >= unstarted_.size() || unstarted_[c.startSlot_] != &c) return;
  // Emptied, not erased: erasing would shift the slots other components have stored and disturb a
  // RunStartHooks pass in progress.
  unstarted_[c.startSlot_] = nullptr;
  c.startSlot_ = static_cast<std::size_t>(-1);
  unstartedDirty_ = true;
}

// ---------------------------------------------------------------- objects and components

GameObject& World::CreateObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  // Stays valid when objects_ grows, because the vector moves the owning pointers and not the
  // objects.
  GameObject& o = *owned;
  o.worldIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    // Linked directly, without SetParent: the new transform is already stale, so it needs no
    // invalidation, and its local pose is meant relative to the parent.
    o.transform_.parent_ = parent;
    parent->children_.push_back(&o.transform_);
  }
  return o;
}

GameObject& World::Instantiate(const Template& recipe, Transform* parent) {
  GameObject& root = CreateObject(recipe.name, parent);
  root.SetTag(recipe.tag);
  // Written straight to the field so the recipe builds onto an inactive root; SetActive(true) then
  // switches on the finished hierarchy at once.
  root.activeSelf_ = false;
  if (recipe.build) recipe.build(root);
  root.SetActive(true);
  return root;
}

GameObject& World::Instantiate(const Template& recipe, Vec3 position, Quat rotation, Transform* parent) {
  GameObject& root = CreateObject(recipe.name, parent);
  root.SetTag(recipe.tag);
  root.activeSelf_ = false;
  // These are world values, converted if there is a parent, and set before the build so the recipe
  // can read the final pose.
  root.transform().SetPositionAndRotation(position, rotation);
  if (recipe.build) recipe.build(root);
  root.SetActive(true);
  return root;
}

void World::Destroy(GameObject& object, float delaySeconds) {
  if (object.destroyRequested_) return;
  if (delaySeconds > 0) {
    // Due in scaled time, so it waits while time is suspended. The handle is stored too, because
    // the object may be gone by then.
    delayedDestroy_.push_back({object.handle(), &object, time_.time_ + delaySeconds});
    return;
  }
  // Mark the whole hierarchy now so the rest of the frame skips it.
  std::vector<Transform*> stack{&object.transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& o = t->gameObject();
    o.destroyRequested_ = true;
    for (auto& c : o.components_) c->destroyRequested_ = true;
    for (Transform* child : t->children_) stack.push_back(child);
  }
  // Only the top object is queued; DestroyObjectNow finds the descendants again by itself.
  pendingObjectDestroy_.push_back(&object);
}

void World::Destroy(Component& component) {
  if (component.destroyRequested_) return;
  component.destroyRequested_ = true;
  pendingComponentDestroy_.push_back(&component);
}

void World::DontDestroyOnLoad(GameObject& object) {
  Transform* root = object.transform().root();
  // PerformSceneLoad looks at the flag on roots only, so marking the root keeps the whole tree.
  root->gameObject().persistent_ = true;
}

GameObject* World::Find(std::string_view name) const {
  // Scans in creation order, which compaction keeps, so the earliest active match wins among equal
  // names.
  for (auto& o : objects_)
    if (o && !o->destroyRequested_ && o->activeInHierarchy() && o->name_ == name) return o.get();
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o && !o->destroyRequested_ && o->activeInHierarchy() && o->tag_ == tag) return o.get();
  return nullptr;
}

void World::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  // Appends to out without clearing it, so results from several tags can be gathered.
  for (auto& o : objects_)
    if (o && !o->destroyRequested_ && o->activeInHierarchy() && o->tag_ == tag) out.push_back(o.get());
}

void World::RegisterComponent(Component& c) {
  c.worldIndex_ = components_.size();
  components_.push_back(&c);
  // A class already known to leave a hook empty isn't listed for it: quiet bits 101 in binary keep
  // the component out of lists 0 and 2 but put it in list 1.
  std::uint8_t quiet = 0;
  const std::type_info* type = &typeid(c);
  for (const auto& [known, bits] : quietClasses_)
    if (known == type) quiet = bits;
  quietHooks_.push_back(quiet);
  for (int h = 0; h < kHookCount; ++h)
    if (!(quiet & (1u << h))) hookLists_[h].push_back(static_cast<std::uint32_t>(c.worldIndex_));
  c.startSlot_ = unstarted_.size();
  unstarted_.push_back(&c);
}

void World::QuietHook(const Component& c, Hook hook) {
  if (c.worldIndex_ >= components_.size() || components_[c.worldIndex_] != &c) return;
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << hook);
  quietHooks_[c.worldIndex_] |= bit;
  // Only flagged here, because a pass may be walking this list right now; ForEachStartedComponent
  // prunes it before its next pass.
  hookListHasQuiet_[hook] = true;
  // The whole class leaves this hook empty: so do all its other components, started or not. (Types
  // are told apart by their type_info's address; a class seen under two addresses only costs speed.)
  const std::type_info* type = &typeid(c);
  auto known = std::find_if(quietClasses_.begin(), quietClasses_.end(),
                            [type](const auto& entry) { return entry.first == type; });
  if (known == quietClasses_.end()) known = quietClasses_.insert(quietClasses_.end(), {type, 0});
  // Earlier components were marked when the class was first recorded, and later ones pick up the
  // bit in RegisterComponent.
  if (known->second & bit) return;
  known->second |= bit;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (components_[i] && &typeid(*components_[i]) == type) quietHooks_[i] |= bit;
}

void World::CreateComponent(Component& c) {
  if (c.created_) return;
  c.created_ = true;
  c.OnCreate();
}

void World::EnableComponent(Component& c) {
  if (c.live_ || c.destroyRequested_) return;
  // Set before OnEnable, so a nested enable returns at the top and the hook isn't run twice.
  c.live_ = true;
  if (!c.started_) startDue_ = true;
  c.OnEnable();
}

void World::DisableComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  c.OnDisable();
}

void World::ProcessDestruction() {
  for (auto& d : delayedDestroy_) {
    if (d.object && time_.time_ >= d.due) {
      // The handle decides whether the object still exists; the raw pointer is used only after
      // that. Either way the entry is then spent.
      if (detail::ResolveHandle(d.handle)) Destroy(*d.object);
      d.object = nullptr;
    }
  }
  std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return d.object == nullptr; });

  // Destruction hooks may destroy more; keep going until nothing is pending.
  while (!pendingComponentDestroy_.empty() || !pendingObjectDestroy_.empty()) {
    std::vector<Component*> components;
    // Swapped out so hooks can queue more without disturbing this loop; the outer loop picks those
    // up in another round.
    components.swap(pendingComponentDestroy_);
    for (Component* c : components) {
      // The component may have gone with its object in an earlier round.
      if (c && components_.size() > c->worldIndex_ && components_[c->worldIndex_] == c)
        DestroyComponentNow(*c);
    }
    std::vector<GameObject*> objects;
    objects.swap(pendingObjectDestroy_);
    for (GameObject* o : objects) {
      if (o && objects_.size() > o->worldIndex_ && objects_[o->worldIndex_].get() == o) DestroyObjectNow(*o);
    }
  }
}

void World::DestroyComponentNow(Component& c) {
  // Makes EnableComponent and StartRoutine refuse this component if its own closing hooks call
  // them.
  c.destroyRequested_ = true;
  DisableComponent(c);
  StopRoutines(c);
  CancelInvokes(c);
  if (c.created_) c.OnDestroy();
  GameObject& o = *c.owner_;
  components_[c.worldIndex_] = nullptr;
  DropFromStartList(c);
  componentsDirty_ = true;
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  // Comes last because it drops the object's owning pointer, after which c must not be touched.
  if (it != o.components_.end()) o.components_.erase(it);
}

void World::DestroyObjectNow(GameObject& object) {
  std::vector<GameObject*> tree;
  std::vector<Transform*> stack{&object.transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    tree.push_back(&t->gameObject());
    // Pushed in reverse so the stack yields siblings in their own order: children A, B go on as B,
    // A and A comes off first. Parents land in tree before their children.
    for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
  }
  // The entire tree is marked before any hook runs, so a Destroy call on a part of it returns at
  // once.
  for (GameObject* o : tree) {
    o->destroyRequested_ = true;
    for (auto& c : o->components_) c->destroyRequested_ = true;
  }
  // Every live component is disabled before the first OnDestroy, while all objects of the tree
  // still exist and can be reached by the hooks.
  for (GameObject* o : tree)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.live_) {
        c.live_ = false;
        c.OnDisable();
      }
    }
  for (GameObject* o : tree)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      StopRoutines(c);
      CancelInvokes(c);
      if (c.created_) c.OnDestroy();
    }
  // Only the top is unlinked from outside the tree; the inner links are cut one by one below.
  object.transform().DetachFromParent();
  // Backwards through the tree, so children are released before their parents.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* o = *it;
    for (auto& c : o->components_) {
      if (c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c.get())
        components_[c->worldIndex_] = nullptr;
      DropFromStartList(*c);
    }
    o->transform_.children_.clear();
    o->transform_.parent_ = nullptr;
    std::size_t index = o->worldIndex_;
    // Leaves a null slot, keeping the other objects' worldIndex_ correct until compaction.
    objects_[index].reset();
  }
  // Raised even if the tree held no components, since the same flag triggers the compaction of
  // objects_.
  componentsDirty_ = true;
}

void World::CompactComponents() {
  if (!componentsDirty_) return;
  componentsDirty_ = false;
  // Slides live entries down over the gaps and records old to new positions. Slots A, null, B
  // become A, B with the map 0, gone, 1, and a hook list of 0, 1, 2 becomes 0, 1. quietHooks_
  // moves in step, as it shares the index.
  std::size_t w = 0;
  constexpr std::uint32_t kGone = static_cast<std::uint32_t>(-1);
  compactedIndex_.resize(components_.size());
  for (std::size_t r = 0; r < components_.size(); ++r) {
    if (!components_[r]) {
      compactedIndex_[r] = kGone;
      continue;
    }
    compactedIndex_[r] = static_cast<std::uint32_t>(w);
    components_[w] = components_[r];
    quietHooks_[w] = quietHooks_[r];
    components_[w]->worldIndex_ = w;
    ++w;
  }
  components_.resize(w);
  quietHooks_.resize(w);
  // The order is kept, so each hook list stays sorted once renumbered.
  for (std::vector<std::uint32_t>& list : hookLists_) {
    std::size_t k = 0;
    for (std::uint32_t old : list)
      if (compactedIndex_[old] != kGone) list[k++] = compactedIndex_[old];
    list.resize(k);
  }
  w = 0;
  for (std::size_t r = 0; r < objects_.size(); ++r) {
    if (!objects_[r]) continue;
    if (w != r) objects_[w] = std::move(objects_[r]);
    objects_[w]->worldIndex_ = w;
    ++w;
  }
  objects_.resize(w);
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
  if (!routine.valid()) return {};
  if (owner.destroyRequested_ || !owner.owner_ || !owner.owner_->activeInHierarchy()) {
    Log::Warning("routine not started: its object '" + (owner.owner_ ? owner.owner_->name() : std::string()) +
                 "' is inactive");
    return {};
  }
  // From here the world holds the coroutine frame and must destroy it, in ResumeRoutine or
  // SweepRoutines.
  Routine::Handle h = routine.Release();
  std::uint32_t id = nextRoutineId_++;
  h.promise().owner = &owner;
  h.promise().id = id;
  routines_.push_back({h, &owner, id, false});
  // Runs the body up to its first wait before returning, so a short routine may already be
  // finished when the caller gets its id.
  ResumeRoutine(routines_.size() - 1);
  return {id};
}

void World::ResumeRoutine(std::size_t index) {
  // Copied because the body may start routines and make routines_ reallocate. The index stays
  // right, as records are only appended while a routine is running.
  Routine::Handle h = routines_[index].handle;
  h.promise().kind = detail::WaitKind::None;
  h.promise().condition = nullptr;
  // Routines nest when one starts another, so the outer id is put back afterwards instead of zero.
  std::uint32_t previous = runningRoutine_;
  runningRoutine_ = routines_[index].id;
  h.resume();
  runningRoutine_ = previous;
  if (h.done()) {
    routines_[index].dead = true;
    // Emptied so SweepRoutines doesn't destroy the same frame a second time.
    routines_[index].handle = {};
    h.destroy();
  }
}

void World::StopRoutine(RoutineHandle handle) {
  // Only marks the record: a routine may stop itself, and its frame can't be destroyed while it
  // executes.
  for (auto& r : routines_)
    if (r.id == handle.id) r.dead = true;
}

void World::StopRoutines(const Component& owner) {
  for (auto& r : routines_)
    if (r.owner == &owner) r.dead = true;
}

bool World::IsRoutineRunning(RoutineHandle handle) const {
  if (!handle) return false;
  for (auto& r : routines_)
    if (r.id == handle.id) return !r.dead;
  return false;
}

std::size_t World::routineCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.dead; }));
}

void World::TickRoutines() {
  // Routines started during this pass lie beyond n; StartRoutine has already run them to their
  // first wait.
  const std::size_t n = routines_.size();
  const std::int64_t frame = time_.frameCount_;
  for (std::size_t i = 0; i < n; ++i) {
    if (routines_[i].dead) continue;
    // Lives in the coroutine frame, so the reference survives growth of routines_, and stopping a
    // routine leaves the frame in place until the sweep.
    auto& p = routines_[i].handle.promise();
    // A wait stamped with the current frame is passed over, which holds even a zero-second wait
    // until the next one.
    if (p.kind == detail::WaitKind::EndOfFrame || p.frame >= frame) continue;
    bool ready = false;
    switch (p.kind) {
      case detail::WaitKind::None:
      case detail::WaitKind::Frame:
        ready = true;
        break;
      case detail::WaitKind::GameSeconds:
        ready = time_.time_ + 1e-9 >= p.until;
        break;
      case detail::WaitKind::RealSeconds:
        ready = time_.unscaledTime_ + 1e-9 >= p.until;
        break;
      case detail::WaitKind::Until:
        // Without a condition, Until keeps waiting, whereas While below is ready at once.
        ready = p.condition && (*p.condition)();
        break;
      case detail::WaitKind::While:
        ready = !p.condition || !(*p.condition)();
        break;
      case detail::WaitKind::Child:
        // A child that was stopped or already swept counts as finished too, so the parent isn't
        // left waiting.
        ready = !IsRoutineRunning({p.child});
        break;
      case detail::WaitKind::EndOfFrame:
        break;
    }
    // The condition may have stopped this very routine.
    if (ready && !routines_[i].dead) ResumeRoutine(i);
  }
}

void World::TickEndOfFrameRoutines() {
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (routines_[i].dead) continue;
    // No frame test here, so a wait begun earlier in this frame ends in the same frame. Each index
    // is visited once, so a routine that waits again resumes next frame.
    if (routines_[i].handle.promise().kind == detail::WaitKind::EndOfFrame) ResumeRoutine(i);
  }
}

void World::SweepRoutines() {
  // A routine may be on the call stack, for example when it steps the world itself, and its frame
  // must outlive that.
  if (runningRoutine_ != 0) return;
  for (auto& r : routines_) {
    if (r.dead && r.handle) {
      Routine::Handle h = r.handle;
      r.handle = {};
      h.destroy();
    }
  }
  std::erase_if(routines_, [](const RoutineRecord& r) { return r.dead; });
  std::erase_if(invocations_, [](const Invocation& v) { return v.dead; });
}

// ---------------------------------------------------------------- delayed calls

void World::ScheduleInvoke(Component& owner, std::string_view name, float delay, float repeat,
                           std::function<void()> fn) {
  if (!fn || owner.destroyRequested_) return;
  // A negative delay counts as zero, and the stored frame number holds the first call back until a
  // later frame. A negative repeat means a single call.
  invocations_.push_back({&owner, std::string(name), time_.time_ + std::max(0.0f, delay), repeat,
                          time_.frameCount_, std::make_shared<std::function<void()>>(std::move(fn)), false});
}

void World::CancelInvoke(const Component& owner, std::string_view name) {
  for (auto& v : invocations_)
    if (v.owner == &owner && v.name == name) v.dead = true;
}

void World::CancelInvokes(const Component& owner) {
  for (auto& v : invocations_)
    if (v.owner == &owner) v.dead = true;
}

bool World::IsInvoking(const Component& owner, std::string_view name) const {
  for (auto& v : invocations_)
    if (!v.dead && v.owner == &owner && v.name == name) return true;
  return false;
}

void World::TickInvokes() {
  const std::size_t n = invocations_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Invocation& v = invocations_[i];
    if (v.dead || v.frame >= time_.frameCount_ || time_.time_ + 1e-9 < v.due) continue;
    // Shares ownership and finishes with v before calling: the callback may schedule more and make
    // invocations_ reallocate, which would leave v dangling.
    std::shared_ptr<std::function<void()>> fn = v.fn;
    if (v.repeat < 0) {
      v.dead = true;
    } else {
      // Due at 1.0 with repeat 0.5, a call at 1.1 moves to 1.5; a call at 3.0 moves to 3.5, so
      // missed repeats are dropped, not made up. The minimum advance keeps a zero repeat moving
      // forward.
      v.due += std::max(v.repeat, 1e-4f);
      if (v.due < time_.time_) v.due = time_.time_ + v.repeat;
    }
    (*fn)();
  }
}

// ---------------------------------------------------------------- scenes

int World::RegisterScene(std::string name, std::function<void(World&)> build) {
  scenes_.push_back({std::move(name), std::move(build)});
  // The build index is the order of registration. Names aren't checked for duplicates, and a
  // lookup by name finds the first.
  return static_cast<int>(scenes_.size()) - 1;
}

SceneInfo World::GetScene(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return {scenes_[i].name, static_cast<int>(i)};
  return {};
}

SceneInfo World::GetScene(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
  return {scenes_[static_cast<std::size_t>(buildIndex)].name, buildIndex};
}

SceneInfo World::activeScene() const {
  return GetScene(activeScene_);
}

bool World::LoadScene(std::string_view name) {
  SceneInfo s = GetScene(name);
  WF_ASSERT(s.valid(), "scene '" + std::string(name) + "' is not registered");
  if (!s.valid()) {
    Log::Error("scene '" + std::string(name) + "' is not registered");
    return false;
  }
  return LoadScene(s.buildIndex);
}

bool World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    Log::Error("scene build index " + std::to_string(buildIndex) + " is out of range");
    return false;
  }
  // Within a frame the load waits until the end, so no objects vanish beneath a running loop; the
  // last request of a frame wins. True therefore means accepted, not loaded.
  if (inFrame_)
    pendingScene_ = buildIndex;
  else
    PerformSceneLoad(buildIndex);
  return true;
}

std::shared_ptr<AsyncLoad> World::LoadSceneAsync(std::string_view name) {
  SceneInfo s = GetScene(name);
  WF_ASSERT(s.valid(), "scene '" + std::string(name) + "' is not registered");
  if (!s.valid()) {
    Log::Error("scene '" + std::string(name) + "' is not registered");
    return nullptr;
  }
  // Only one load is tracked: a new request takes the place of a pending one, which then stops
  // advancing.
  asyncLoad_ = std::make_shared<AsyncLoad>();
  asyncLoad_->buildIndex_ = s.buildIndex;
  return asyncLoad_;
}

void World::TickAsyncLoad() {
  if (!asyncLoad_) return;
  AsyncLoad& op = *asyncLoad_;
  // Progress is counted in frames: with asyncLoadFrames_ at 3 it goes 0.3, 0.6, 0.9 and stays
  // there until activation is allowed. The small extra makes up for rounding that would cost one
  // more frame.
  op.progress_ = std::min(0.9f, op.progress_ + 0.9f / static_cast<float>(asyncLoadFrames_) + 1e-6f);
  if (op.progress_ >= 0.9f && op.allowSceneActivation) {
    // Keeps the operation alive after the member is cleared. Clearing first lets the new scene's
    // build start another load without it being wiped afterwards.
    std::shared_ptr<AsyncLoad> keep = asyncLoad_;
    asyncLoad_.reset();
    PerformSceneLoad(keep->buildIndex_);
    keep->progress_ = 1.0f;
    keep->done_ = true;
    keep->completed.Invoke();
  }
}

void World::PerformSceneLoad(int buildIndex) {
  // Systems are told first, while the old scene's objects still exist.
  ForEachSystem([&](System& s) { s.OnSceneUnloading(*this); });
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (o && !o->transform().parent() && !o->persistent_) {
      o->destroyRequested_ = true;
      pendingObjectDestroy_.push_back(o);
    }
  }
  // Finishes the old scene before the build, so its objects can't turn up in lookups the new one
  // makes.
  ProcessDestruction();
  SceneInfo previous = activeScene();
  activeScene_ = buildIndex;
  // Copied, since a build that registers more scenes could reallocate scenes_ while its own
  // function is running.
  auto build = scenes_[static_cast<std::size_t>(buildIndex)].build;
  if (build) build(*this);
  SceneInfo next = activeScene();
  activeSceneChanged.Invoke(previous, next);
}

}  // namespace engine
