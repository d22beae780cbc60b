// The world owns every scene object, the clocks, the routines and delayed calls, the registered
// scenes and the engine systems, and runs the frame in one fixed order:
//
//   advance clocks -> latch input -> OnStart of new components
//   -> fixed steps (OnPhysicsStep, physics step, contact delivery)
//   -> input callbacks -> OnUpdate -> routines and delayed calls -> tweens -> animation
//   -> OnLateUpdate -> render -> end-of-frame routines -> deferred destruction, pending scene load
//
// Stepping it with the same frame times and inputs gives the same results.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/engine/core/event.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/system.h"
#include "platform/engine/core/time.h"

namespace engine {

struct Template;

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
  bool valid() const { return buildIndex >= 0; }
  bool operator==(const SceneInfo&) const = default;
};

// An asynchronous scene load. Progress climbs to 0.9 and holds there until activation is allowed;
// the scene is then swapped in at the end of a frame and progress becomes 1.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  Event<> completed;

 private:
  friend class World;
  int buildIndex_ = -1;
  float progress_ = 0;
  bool done_ = false;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The most recently created live world (gameplay singletons reach the clocks through it).
  static World& Current();
  static bool HasCurrent();

  Time& time() { return time_; }
  const Time& time() const { return time_; }

  // ---- Frame ----
  void Step(float realDeltaSeconds);
  void StepFrames(int frames, float realDeltaSeconds);
  // Steps until `seconds` of real time have passed.
  void StepSeconds(float seconds, float realDeltaSeconds = 1.0f / 60.0f);
  bool inFrame() const { return inFrame_; }

  // ---- Objects ----
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Builds a template under a new root: the builder works on an inactive root, which is then activated.
  GameObject& Instantiate(const Template& recipe, Transform* parent = nullptr);
  GameObject& Instantiate(const Template& recipe, Vec3 position, Quat rotation, Transform* parent = nullptr);
  // Deferred to the end of the frame. With a delay, on game time.
  void Destroy(GameObject& object, float delaySeconds = 0);
  void Destroy(Component& component);
  // Marks a root object (and so its hierarchy) to survive scene loads.
  void DontDestroyOnLoad(GameObject& object);

  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (!o || o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy())) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  void FindComponents(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (!o || o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy())) continue;
      o->GetComponents(out);
    }
  }
  std::size_t objectCount() const;
  // Calls f(Component&) for every enabled component of an active object (render passes use it).
  template <class F>
  void ForEachLiveComponent(F&& f) {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (c && c->live_ && !c->destroyRequested_) f(*c);
    }
  }

  // ---- Systems ----
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    systems_.push_back({std::type_index(typeid(T)), std::move(owned)});
    systemCache_.clear();
    return ref;
  }
  // The first system that is a T. Gameplay asks every frame, so each answer is kept (a pointer per
  // type asked) until a system is added.
  template <class T>
  T* GetSystem() const {
    const void* key = &SystemKey<T>::key;
    if (!closing_)
      for (const CachedSystem& c : systemCache_)
        if (c.key == key) return static_cast<T*>(c.system);
    T* found = nullptr;
    for (auto& s : systems_)
      if ((found = dynamic_cast<T*>(s.system.get()))) break;
    if (!closing_) systemCache_.push_back({key, found});
    return found;
  }

  // ---- Scenes ----
  // Registers a scene under a name; the build index is the order of registration.
  int RegisterScene(std::string name, std::function<void(World&)> build);
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  SceneInfo GetScene(std::string_view name) const;
  SceneInfo GetScene(int buildIndex) const;
  SceneInfo activeScene() const;
  // Outside a frame the scene loads at once; inside one, at the end of the frame. Unknown scenes log
  // an error and return false.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
  // Frames an asynchronous load needs to reach 0.9 (the "loading work").
  void SetAsyncLoadFrames(int frames) { asyncLoadFrames_ = frames < 1 ? 1 : frames; }
  Event<const SceneInfo&, const SceneInfo&> activeSceneChanged;

  // ---- Internals used by components and routines ----
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutines(const Component& owner);
  bool IsRoutineRunning(RoutineHandle handle) const;
  std::size_t routineCount() const;

  void ScheduleInvoke(Component& owner, std::string_view name, float delay, float repeat,
                      std::function<void()> fn);
  void CancelInvoke(const Component& owner, std::string_view name);
  void CancelInvokes(const Component& owner);
  bool IsInvoking(const Component& owner, std::string_view name) const;

 private:
  friend class GameObject;
  friend class Component;

  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<System> system;
  };
  template <class T>
  struct SystemKey {
    static constexpr char key = 0;
  };
  struct CachedSystem {
    const void* key;
    void* system;
  };
  struct RoutineRecord {
    Routine::Handle handle;
    const Component* owner;
    std::uint32_t id;
    bool dead;
  };
  struct Invocation {
    const Component* owner;
    std::string name;
    double due;
    float repeat;  // < 0: once
    std::int64_t frame;
    std::shared_ptr<std::function<void()>> fn;
    bool dead;
  };
  struct SceneEntry {
    std::string name;
    std::function<void(World&)> build;
  };
  struct DelayedDestroy {
    ObjectHandle handle;
    GameObject* object;
    double due;
  };

  template <class F>
  void ForEachSystem(F&& f) {
    for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i].system);
  }
  // Per-frame hooks a component's class leaves empty, one bit each, kept beside `components_`. Each
  // hook's pass walks a list of the components that may still want it, in component order: a joining
  // component is appended, one gone quiet is dropped before the next pass, and compaction renumbers the
  // lists, so most components cost nothing per frame.
  enum Hook : std::uint8_t { kHookPhysicsStep, kHookUpdate, kHookLateUpdate, kHookCount };
  void QuietHook(const Component& c, Hook hook);
  template <class F>
  void ForEachStartedComponent(Hook hook, F&& f);

  void RegisterComponent(Component& c);
  void CreateComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void RunStartHooks();
  void TickRoutines();
  void TickEndOfFrameRoutines();
  void TickInvokes();
  void ResumeRoutine(std::size_t index);
  void SweepRoutines();
  void ProcessDestruction();
  void DestroyObjectNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void CompactComponents();
  void DropFromStartList(Component& c);
  void PerformSceneLoad(int buildIndex);
  void TickAsyncLoad();

  Time time_;
  std::vector<SystemEntry> systems_;
  mutable std::vector<CachedSystem> systemCache_;
  bool closing_ = false;  // the systems are being torn down: nothing is kept
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  std::vector<std::uint8_t> quietHooks_;  // by component index: bit h set when hook h is left empty
  std::vector<std::uint32_t> hookLists_[kHookCount];
  // Classes known to leave hooks empty (the bit set by the first of them called): a component of such
  // a class is quiet from the start, even one in a panel that is never shown.
  std::vector<std::pair<const std::type_info*, std::uint8_t>> quietClasses_;
  bool hookListHasQuiet_[kHookCount] = {};
  std::vector<std::uint32_t> compactedIndex_;  // scratch for compaction: old component index -> new
  // Components not started yet, in registration order: the start hooks look at these instead of at every
  // component each frame.
  std::vector<Component*> unstarted_;
  bool unstartedDirty_ = false;
  bool startDue_ = false;
  std::vector<GameObject*> pendingObjectDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<RoutineRecord> routines_;
  std::vector<Invocation> invocations_;
  std::uint32_t nextRoutineId_ = 1;
  std::uint32_t runningRoutine_ = 0;
  std::vector<SceneEntry> scenes_;
  int activeScene_ = -1;
  int pendingScene_ = -1;
  std::shared_ptr<AsyncLoad> asyncLoad_;
  int asyncLoadFrames_ = 5;
  bool inFrame_ = false;
  bool componentsDirty_ = false;
  World* previousCurrent_ = nullptr;
};

}  // namespace engine
