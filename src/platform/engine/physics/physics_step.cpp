// One physics step: transforms in (kinematic bodies follow theirs, gameplay writes teleport dynamic
// bodies), Bullet steps once, transforms out, then the touching collider pairs are compared with the
// previous step's to find the contacts and trigger overlaps that began or ended. Delivery to the
// components happens afterwards, in OnAfterPhysicsStep, never from inside Bullet.
//
//   step and transform sync
//   contact gathering
//   delivery
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/detail/bullet_convert.h"
#include "platform/engine/physics/detail/world_impl.h"

namespace engine::detail {
namespace {

// A new pair counts as touching once its shapes are this close; it stays touching while Bullet keeps
// any contact point for it, so resting contacts don't flicker between enter and exit.
constexpr float kEnterSlop = 0.005f;
// Bullet's own manifolds hold at most four points too, so this cap also bounds what one event adds
// to contactBuffer: eight entries, four per side.
constexpr std::size_t kMaxContactsPerPair = 4;

// Puts a's serial in the high half and b's in the low half: serials 2 and 5 give 8589934597.
// Callers must pass the smaller serial as `a`, or one pair would have two keys.
std::uint64_t PairKey(const ColliderState* a, const ColliderState* b) {
  return (static_cast<std::uint64_t>(a->serial) << 32) | b->serial;
}

// Taking the object out drops its broadphase pairs, so they are filtered afresh after a layer
// change. Group 1 with mask -1 excludes nothing by itself. The activation state is put back so
// that the move does not alter it.
void Readd(btDiscreteDynamicsWorld& w, btCollisionObject* o) {
  int state = o->getActivationState();
  w.removeCollisionObject(o);
  w.addCollisionObject(o, 1, -1);
  o->forceActivationState(state);
}

}  // namespace

// ---------------------------------------------------------------- step and transform sync

void WorldImpl::Step(float dt) {
  // Written this way round so that NaN is refused along with zero and negative steps.
  if (!(dt > 0)) return;
  // Settings are applied again only when the step length changes: going from 0.02 to 0.01 does it
  // once, and further steps of 0.01 do not.
  if (dt != fixedDt) {
    fixedDt = dt;
    for (BodyState* b : bodies)
      if (b->body) ApplyBodySettings(*b);
  }
  // The order matters: poses go in before springs and Bullet use them, results come out after the
  // step, and contacts are gathered last because they read the impulses the solver has just
  // applied.
  Flush();
  SyncBeforeStep(dt);
  ApplySprings(dt);
  // The fixed step equals the elapsed time and one substep is allowed, so Bullet advances by
  // exactly dt with no time left over to interpolate.
  dynamics->stepSimulation(dt, 1, dt);
  SyncAfterStep();
  GatherContacts();
}

void WorldImpl::SyncBeforeStep(float) {
  // Layers change rarely: only look at them when some object's layer has changed since the last step.
  const std::uint32_t layerChanges = GameObject::layerChanges();
  const bool layersMayDiffer = layerChanges != seenLayerChanges;
  // Stored before the loops, while layersMayDiffer keeps the answer for bodies, triggers and
  // statics alike.
  seenLayerChanges = layerChanges;
  for (BodyState* b : bodies) {
    btRigidBody* body = b->body;
    if (!body) continue;
    Transform& t = *b->transform;
    if (layersMayDiffer) {
      const int layer = t.gameObject().layer();
      if (layer != b->record.layer) {
        b->record.layer = layer;
        RemoveBodyFromWorld(*b);
        AddBodyToWorld(*b);
      }
    }
    if (b->kinematic) {
      // Most bones of a character at rest or out of view keep their pose: only a changed chain costs
      // a world pose.
      const std::uint32_t version = t.poseVersion();
      if (version != b->syncedVersion) {
        // Marked as seen even if the pose turns out to be non-finite, so the error is logged once
        // per change and not at each step.
        b->syncedVersion = version;
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        // The version can move on while the world pose ends up equal to the last accepted one;
        // then Bullet is left alone.
        if (p != b->lastPos || q != b->lastRot) {
          if (Finite(p) && Finite(q)) {
            // Bullet turns the move into the body's velocity, so it pushes what is in the way.
            body->setWorldTransform(btTransform(Bt(q), Bt(ComWorld(p, q, b->com))));
            b->lastPos = p;
            b->lastRot = q;
          } else {
            Log::Error("Rigidbody on '" + t.gameObject().name() +
                       "': refused a non-finite transform position or rotation; the kinematic body stays");
          }
        }
      }
      b->wasActive = true;
    } else {
      const std::uint32_t version = t.poseVersion();
      if (version != b->syncedVersion) {
        b->syncedVersion = version;
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (Finite(p) && Finite(q)) {
          // Bullet places a body by its centre of mass, so the object's position is shifted by com
          // here and shifted back in SyncAfterStep.
          btTransform pose(Bt(q), Bt(ComWorld(p, q, b->com)));
          body->setWorldTransform(pose);
          // The interpolation pose is moved as well, or it would still hold the place the body
          // came from. Velocities are not touched, so a teleported body keeps its motion.
          body->setInterpolationWorldTransform(pose);
          // A sleeping body would otherwise stay hanging at its new place, even with nothing under
          // it.
          body->activate(true);
          dynamics->updateSingleAabb(body);
        } else {
          Log::Error("Rigidbody on '" + t.gameObject().name() +
                     "': refused a non-finite transform position or rotation; the body stays where it was");
        }
      }
      // Sampled after a possible wake-up and before the step, so SyncAfterStep can recognize a
      // body that falls asleep during the step and still write its final pose.
      b->wasActive = body->isActive();
    }
    // Taken before the solver changes it: EmitEvent needs the speed of approach, which is gone
    // once the impact is resolved.
    b->prevVelocity = Gl(body->getLinearVelocity());
    if (!b->triggers.empty()) {
      if (layersMayDiffer)
        for (ColliderState* c : b->triggers) {
          const int tl = c->collider->gameObject().layer();
          if (tl != c->record.layer && c->object) {
            c->record.layer = tl;
            Readd(*dynamics, c->object);
          }
        }
      // Trigger objects are separate from the body in Bullet, so they are placed at its current
      // pose before overlaps are tested, and again after the step.
      PlaceTriggers(*b);
    }
  }
  for (ColliderState* c : statics) {
    Transform& t = c->collider->transform();
    if (layersMayDiffer) {
      const int layer = t.gameObject().layer();
      if (layer != c->record.layer) {
        c->record.layer = layer;
        Readd(*dynamics, c->object);
      }
    }
    // Statics are polled the same way as bodies, so moving one from gameplay works. An unchanged
    // version costs only this comparison.
    const std::uint32_t version = t.poseVersion();
    if (version != c->syncedVersion) {
      c->syncedVersion = version;
      const Vec3 p = t.TransformPoint(c->collider->center());
      const Quat q = t.rotation();
      if (Finite(p) && Finite(q)) {
        c->object->setWorldTransform(btTransform(Bt(q), Bt(p)));
        dynamics->updateSingleAabb(c->object);
      } else {
        Log::Error("Collider on '" + t.gameObject().name() + "': refused a non-finite transform; it stays");
      }
    }
  }
}

void WorldImpl::SyncAfterStep() {
  for (BodyState* b : bodies) {
    btRigidBody* body = b->body;
    if (!body || b->kinematic) continue;
    // A body asleep both before and after the step has not moved, so its transform is not written
    // and its version does not change.
    if (!b->wasActive && !body->isActive()) continue;
    const btTransform& wt = body->getWorldTransform();
    const Quat q = Gl(wt.getRotation());
    // Undoes the centre of mass shift: with com (0, 1, 0), no rotation and a Bullet origin of (3,
    // 5, 0), the object is at (3, 4, 0).
    const Vec3 p = Gl(wt.getOrigin()) - q * b->com;
    Transform& t = *b->transform;
    t.SetPositionAndRotation(p, q);
    // Records the version produced by this very write. Without it the next SyncBeforeStep would
    // take the simulation's result for a gameplay teleport and wake the body each step.
    b->syncedVersion = t.poseVersion();
    if (!b->triggers.empty()) PlaceTriggers(*b);
  }
}

// ---------------------------------------------------------------- contact gathering

void WorldImpl::GatherContacts() {
  // Events not yet delivered are dropped here, together with the contact points they index, so
  // Deliver has to run between two steps.
  scan.clear();
  exits.clear();
  enters.clear();
  contactBuffer.clear();
  const int manifolds = dispatcher->getNumManifolds();
  // Binary search, valid only because `touching` is kept sorted by key.
  auto wasTouching = [&](std::uint64_t key) {
    auto it = std::lower_bound(touching.begin(), touching.end(), key,
                               [](const TouchPair& p, std::uint64_t k) { return p.key < k; });
    return it != touching.end() && it->key == key;
  };
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    // Bullet keeps a manifold while two bounding boxes overlap, even if the shapes have no contact
    // point.
    if (points == 0) continue;
    auto* r0 = static_cast<const CollisionRecord*>(m->getBody0()->getUserPointer());
    auto* r1 = static_cast<const CollisionRecord*>(m->getBody1()->getUserPointer());
    if (!r0 || !r1) continue;
    // Points of one manifold normally share a child pair; group runs of equal children to be safe.
    int start = 0;
    while (start < points) {
      const btManifoldPoint& first = m->getContactPoint(start);
      int end = start + 1;
      float minDistance = first.getDistance();
      while (end < points && m->getContactPoint(end).m_index0 == first.m_index0 &&
             m->getContactPoint(end).m_index1 == first.m_index1) {
        minDistance = std::min(minDistance, m->getContactPoint(end).getDistance());
        ++end;
      }
      ColliderState* c0 = ColliderOf(*r0, first.m_index0);
      ColliderState* c1 = ColliderOf(*r1, first.m_index1);
      start = end;
      if (!c0 || !c1 || c0 == c1) continue;
      // Ordering by serial gives the pair the same key whichever body Bullet lists first. aIsBody0
      // remembers the swap, since points and normals depend on it.
      const bool zeroFirst = c0->serial < c1->serial;
      ScanEntry e;
      e.a = zeroFirst ? c0 : c1;
      e.b = zeroFirst ? c1 : c0;
      e.key = PairKey(e.a, e.b);
      e.manifold = m;
      e.aIsBody0 = zeroFirst;
      // With a gap of 0.008 a new pair is skipped but a pair already touching stays; at 0.003 both
      // are kept.
      if (minDistance > kEnterSlop && !wasTouching(e.key)) continue;
      scan.push_back(e);
    }
  }

  // Bullet keeps its manifolds in a stable order, so an unchanged list of pairs means nothing began
  // or ended: the common case costs one comparison pass.
  bool same = !forceDiff && scan.size() == lastScanKeys.size();
  // Compares in scan order, so the same pairs in another order only fall through to the full diff
  // below, which then finds no events.
  for (std::size_t i = 0; same && i < scan.size(); ++i) same = scan[i].key == lastScanKeys[i];
  if (same) return;
  forceDiff = false;
  lastScanKeys.clear();
  for (const ScanEntry& e : scan) lastScanKeys.push_back(e.key);

  sorted.assign(scan.begin(), scan.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const ScanEntry& x, const ScanEntry& y) { return x.key < y.key; });
  nextTouching.clear();
  for (const ScanEntry& e : sorted) {
    // One pair can have several entries, from separate manifolds or runs, but must count as a
    // single touch.
    if (!nextTouching.empty() && nextTouching.back().key == e.key) continue;
    TouchPair p;
    p.key = e.key;
    p.a = e.a;
    p.b = e.b;
    p.trigger = e.a->isTrigger || e.b->isTrigger;
    nextTouching.push_back(p);
  }

  // Merges two lists sorted by key. With old keys 3, 7 and new keys 7, 9, pair 3 exits, 7 advances
  // both sides without an event, and 9 enters.
  std::size_t i = 0, j = 0, s = 0;
  while (i < touching.size() || j < nextTouching.size()) {
    if (j == nextTouching.size() || (i < touching.size() && touching[i].key < nextTouching[j].key)) {
      EmitEvent(touching[i], false, nullptr);
      ++i;
    } else if (i == touching.size() || nextTouching[j].key < touching[i].key) {
      while (sorted[s].key != nextTouching[j].key) ++s;
      // `s` only moves forward, which works because the new pairs and the sorted entries ascend
      // together. It stops at an entry whose manifold supplies the contact points.
      EmitEvent(nextTouching[j], true, &sorted[s]);
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  // The new list becomes the reference for the next step, already sorted as wasTouching and the
  // merge require.
  touching.swap(nextTouching);
}

// Queues the event with the registration number of each collider, so that Deliver can tell whether
// they are still the ones that met. Only non-trigger enters carry contact points, impulse and
// velocity.
void WorldImpl::EmitEvent(const TouchPair& p, bool enter, const ScanEntry* source) {
  PendingEvent ev;
  ev.enter = enter;
  ev.trigger = p.trigger;
  ev.a = p.a->collider;
  ev.b = p.b->collider;
  ev.regA = p.a->registration;
  ev.regB = p.b->registration;
  if (enter && source && !p.trigger) {
    const btPersistentManifold& m = *source->manifold;
    const int n = std::min<int>(m.getNumContacts(), static_cast<int>(kMaxContactsPerPair));
    ev.contactStart = static_cast<std::uint32_t>(contactBuffer.size());
    Vec3 impulse(0);
    // a's view first: the point on b's surface, the normal pointing at a.
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& mp = m.getContactPoint(k);
      // Bullet's normal points from body 1 towards body 0, so it already points at a when a is
      // body 0 and has to be flipped otherwise.
      Vec3 normalOnA = source->aIsBody0 ? Gl(mp.m_normalWorldOnB) : -Gl(mp.m_normalWorldOnB);
      ContactPoint cp;
      cp.point = source->aIsBody0 ? Gl(mp.getPositionWorldOnB()) : Gl(mp.getPositionWorldOnA());
      cp.normal = normalOnA;
      cp.separation = mp.getDistance();
      cp.thisCollider = ev.a;
      cp.otherCollider = ev.b;
      contactBuffer.push_back(cp);
      // Sums the normal impulses only: two points with 2 and 3 along (0, 1, 0) give (0, 5, 0).
      impulse += normalOnA * mp.getAppliedImpulse();
    }
    // b's view follows directly after a's. With contactStart 8 and three points, a's are at 8 to
    // 10 and b's at 11 to 13.
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& mp = m.getContactPoint(k);
      ContactPoint cp;
      cp.point = source->aIsBody0 ? Gl(mp.getPositionWorldOnA()) : Gl(mp.getPositionWorldOnB());
      cp.normal = source->aIsBody0 ? -Gl(mp.m_normalWorldOnB) : Gl(mp.m_normalWorldOnB);
      cp.separation = mp.getDistance();
      cp.thisCollider = ev.b;
      cp.otherCollider = ev.a;
      contactBuffer.push_back(cp);
    }
    ev.contactCount = static_cast<std::uint32_t>(n);
    ev.impulseA = impulse;
    // A collider without a body counts as standing still. If a falls at (0, -5, 0) onto a static
    // b, relVelA is (0, 5, 0), b's velocity as seen from a.
    Vec3 va = p.a->owner ? p.a->owner->prevVelocity : Vec3(0);
    Vec3 vb = p.b->owner ? p.b->owner->prevVelocity : Vec3(0);
    ev.relVelA = vb - va;
  }
  (enter ? enters : exits).push_back(ev);
}

// ---------------------------------------------------------------- delivery

namespace {

template <class F>
void ForEachReceiver(GameObject& go, F&& f) {
  const auto& comps = go.components();
  const std::size_t n = comps.size();
  // The count is fixed at the start, so components added by a callback do not get this event; the
  // second bound covers a list that shrinks meanwhile.
  for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c->isActiveAndEnabled()) f(*c);
  }
}

// A collider that has lost its state, or has one with another registration number, no longer
// matches the queued event.
bool StillRegistered(Collider* c, std::uint32_t registration) {
  ColliderState* s = WorldAccess::State(*c);
  return s && s->registration == registration;
}

Rigidbody* BodyOf(Collider* c) {
  ColliderState* s = WorldAccess::State(*c);
  return s && s->owner ? s->owner->rigidbody : nullptr;
}

}  // namespace

void WorldImpl::Deliver() {
  // A nested call from inside a callback returns at once and leaves the rest of the events to the
  // outer loop.
  if (delivering || (exits.empty() && enters.empty())) return;
  delivering = true;
  auto deliverSide = [&](const PendingEvent& ev, Collider* self, Collider* other, std::uint32_t regSelf,
                         std::uint32_t regOther, bool selfIsA) {
    if (!StillRegistered(self, regSelf) || !StillRegistered(other, regOther)) return;
    Rigidbody* selfBody = BodyOf(self);
    GameObject& selfObject = self->gameObject();
    // Stays null when the body is on the collider's own object, so the components there are not
    // called twice for one event.
    GameObject* bodyObject =
        selfBody && &selfBody->gameObject() != &selfObject ? &selfBody->gameObject() : nullptr;
    if (ev.trigger) {
      auto call = [&](Component& c) {
        if (ev.enter)
          c.OnTriggerEnter(*other);
        else
          c.OnTriggerExit(*other);
      };
      ForEachReceiver(selfObject, call);
      // The first round of callbacks may have unregistered either collider, so both are checked
      // again before the body's object is told.
      if (bodyObject && StillRegistered(self, regSelf) && StillRegistered(other, regOther))
        ForEachReceiver(*bodyObject, call);
      return;
    }
    Collision col;
    Rigidbody* otherBody = BodyOf(other);
    col.collider = other;
    col.rigidbody = otherBody;
    col.gameObject = otherBody ? &otherBody->gameObject() : &other->gameObject();
    col.transform = &col.gameObject->transform();
    col.thisCollider = self;
    if (ev.enter && ev.contactCount > 0) {
      std::size_t start = ev.contactStart + (selfIsA ? 0 : ev.contactCount);
      // The span points into contactBuffer, which the next GatherContacts clears. A handler that
      // wants the points for longer must copy them.
      col.contacts = std::span<const ContactPoint>(contactBuffer.data() + start, ev.contactCount);
      // Velocity and impulse are stored from a's side, so b gets them with the sign reversed.
      col.relativeVelocity = selfIsA ? ev.relVelA : -ev.relVelA;
      col.impulse = selfIsA ? ev.impulseA : -ev.impulseA;
    }
    auto call = [&](Component& c) {
      if (ev.enter)
        c.OnContactEnter(col);
      else
        c.OnContactExit(col);
    };
    ForEachReceiver(selfObject, call);
    if (bodyObject && StillRegistered(self, regSelf) && StillRegistered(other, regOther))
      ForEachReceiver(*bodyObject, call);
  };
  auto deliverAll = [&](std::vector<PendingEvent>& events) {
    for (std::size_t i = 0; i < events.size(); ++i) {
      const PendingEvent ev = events[i];
      deliverSide(ev, ev.a, ev.b, ev.regA, ev.regB, true);
      // Each side is told separately and checks the registrations anew, so a callback on a's side
      // can cancel the call to b's.
      deliverSide(ev, ev.b, ev.a, ev.regB, ev.regA, false);
    }
    events.clear();
  };
  // Exits go first, so a component that swaps one contact for another in a single step hears of
  // the end before the beginning.
  deliverAll(exits);
  deliverAll(enters);
  delivering = false;
}

}  // namespace engine::detail
