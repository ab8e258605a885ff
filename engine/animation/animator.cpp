// The animator: states, the playhead on the game clock, frame events, curve poses, and the document
// declarations.
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/app/time.h"
#include "engine/math/quaternion.h"
#include "engine/platform/log.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/registry.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// Game time is summed from float frame deltas, so 3 x 0.1 s may land a hair short of 0.3 s; an event (or
// the end of a pass) this close ahead counts as reached.
constexpr double kReachSlack = 1e-5;
// A frame spanning more passes than this (a tiny looping clip after a long stall) fires the events of the
// first passes only and skips the rest whole.
constexpr int kMaxPassesPerAdvance = 64;

struct PropertyName {
  const char* name;
  AnimatedProperty property;
};
// Searched from the top in both directions. The localRotation names are aliases for the Euler
// angles and stand last, so AnimatedPropertyName answers "localEulerAngles.x" and not the alias.
constexpr PropertyName kPropertyNames[] = {
    {"localPosition.x", AnimatedProperty::LocalPositionX},
    {"localPosition.y", AnimatedProperty::LocalPositionY},
    {"localPosition.z", AnimatedProperty::LocalPositionZ},
    {"localEulerAngles.x", AnimatedProperty::LocalEulerX},
    {"localEulerAngles.y", AnimatedProperty::LocalEulerY},
    {"localEulerAngles.z", AnimatedProperty::LocalEulerZ},
    {"localScale.x", AnimatedProperty::LocalScaleX},
    {"localScale.y", AnimatedProperty::LocalScaleY},
    {"localScale.z", AnimatedProperty::LocalScaleZ},
    {"localRotation.x", AnimatedProperty::LocalEulerX},
    {"localRotation.y", AnimatedProperty::LocalEulerY},
    {"localRotation.z", AnimatedProperty::LocalEulerZ},
};

// One bit per property in 16 bits, so the enum's values must stay below 16. Begin gathers these
// bits per target, and Pose tests them against the group masks below.
constexpr uint16_t Bit(AnimatedProperty p) {
  return static_cast<uint16_t>(1u << static_cast<unsigned>(p));
}
constexpr uint16_t kPositionBits = Bit(AnimatedProperty::LocalPositionX) |
                                   Bit(AnimatedProperty::LocalPositionY) |
                                   Bit(AnimatedProperty::LocalPositionZ);
constexpr uint16_t kEulerBits = Bit(AnimatedProperty::LocalEulerX) | Bit(AnimatedProperty::LocalEulerY) |
                                Bit(AnimatedProperty::LocalEulerZ);
constexpr uint16_t kScaleBits = Bit(AnimatedProperty::LocalScaleX) | Bit(AnimatedProperty::LocalScaleY) |
                                Bit(AnimatedProperty::LocalScaleZ);

// The component of `v` the property names (x, y or z of its group).
float& Axis(Vector3& v, AnimatedProperty p) {
  // Counts on the enum listing x, y, z in that order within each group, with each group starting
  // at a multiple of 3. A property inserted in between would send values to the wrong axis.
  switch (static_cast<int>(p) % 3) {
    case 0:
      return v.x;
    case 1:
      return v.y;
    default:
      return v.z;
  }
}

std::string ObjectName(const Component& c) {
  return c.gameObject() ? c.gameObject()->name() : std::string("?");
}

}  // namespace

// The match is exact, including case. On failure `out` is left as it was.
bool ParseAnimatedProperty(std::string_view name, AnimatedProperty& out) {
  for (const PropertyName& p : kPropertyNames)
    if (name == p.name) {
      out = p.property;
      return true;
    }
  return false;
}

const char* AnimatedPropertyName(AnimatedProperty property) {
  for (const PropertyName& p : kPropertyNames)
    if (p.property == property) return p.name;
  return "?";
}

// ---- States ----------------------------------------------------------------------------------------------

void Animator::AddState(AnimationClip clip) {
  // Declared states go in first, so a state added from code replaces a declared one of the same
  // name and not the other way round.
  ReadDeclarations();
  if (clip.name.empty()) {
    Log::Error(Cat("animator on \"", ObjectName(*this), "\": a state needs a name; it is left out"));
    return;
  }
  // NaN and infinity would spoil every later comparison with the playhead, so such a length counts
  // as 0.
  if (!std::isfinite(clip.length)) clip.length = 0;
  // Advance takes one length off the playhead per pass, and with a length of 0 it would never get
  // below the end.
  if (clip.loop && !(clip.length > 0)) {
    Log::Error(Cat("animator on \"", ObjectName(*this), "\": state \"", clip.name, "\" has length ",
                   clip.length, " and can't loop; it plays once"));
    clip.loop = false;
  }
  float end = std::max(clip.length, 0.0f);
  for (AnimationEvent& e : clip.events) {
    if (!std::isfinite(e.time) || e.time < 0) e.time = 0;
    if (e.time > end)
      Log::Warning(Cat("animator on \"", ObjectName(*this), "\": event \"", e.functionName, "\" at ", e.time,
                       " s lies past the end of state \"", clip.name, "\" (", end, " s) and never fires"));
  }
  // Begin and FireUpTo walk the events with a single forward index, which needs them in time
  // order. The stable sort keeps events with equal times in the order they were given.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });

  // A state of the same name is replaced in its slot, so the index in current_ stays right for the
  // others. If it is the one playing, it is stopped, because nextEvent_ and targets_ were worked
  // out from the old clip.
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == clip.name) {
      clips_[i] = std::move(clip);
      if (current_ == static_cast<int>(i)) Stop();
      return;
    }
  clips_.push_back(std::move(clip));
}

bool Animator::HasState(std::string_view name) const {
  return FindState(name) != nullptr;
}

// Even a const query may be the first use of the animator, so it reads the declarations too. The
// pointer leads into clips_ and may dangle once another state is added.
const AnimationClip* Animator::FindState(std::string_view name) const {
  const_cast<Animator*>(this)->ReadDeclarations();
  for (const AnimationClip& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

AnimationClip* Animator::Find(std::string_view name) {
  ReadDeclarations();
  for (AnimationClip& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<std::string> Animator::StateNames() const {
  const_cast<Animator*>(this)->ReadDeclarations();
  std::vector<std::string> names;
  for (const AnimationClip& c : clips_)
    names.push_back(c.name);
  return names;
}

// Turns the sibling AnimatorState and AnimatorCurve components into clips, once, on first use.
// States come before curves because a curve finds its clip by name.
void Animator::ReadDeclarations() {
  // Without a game object the flag stays unset, so a later call tries again. It is set before the
  // work starts because Find and AddState below call back into this method.
  if (declarationsRead_ || !gameObject()) return;
  declarationsRead_ = true;
  for (AnimatorState* state : gameObject()->GetComponents<AnimatorState>()) {
    std::vector<std::string> problems;
    AnimationClip clip = state->ToClip(problems);
    for (const std::string& p : problems)
      Log::Warning(Cat("animator on \"", ObjectName(*this), "\": ", p));
    // ToClip has already reported the missing name; passing the clip on would make AddState log it
    // a second time.
    if (clip.name.empty()) continue;
    if (Find(clip.name))
      Log::Warning(Cat("animator on \"", ObjectName(*this), "\": state \"", clip.name,
                       "\" is declared twice; the last one counts"));
    AddState(std::move(clip));
  }
  for (AnimatorCurve* curve : gameObject()->GetComponents<AnimatorCurve>()) {
    AnimationClip* clip = Find(curve->stateName);
    AnimationTrack track;
    if (!clip) {
      Log::Warning(Cat("animator on \"", ObjectName(*this), "\": a curve names state \"", curve->stateName,
                       "\", which is not declared; it is left out"));
    } else if (!ParseAnimatedProperty(curve->property, track.property)) {
      Log::Error(Cat("animator on \"", ObjectName(*this), "\": state \"", curve->stateName,
                     "\" animates unknown property \"", curve->property, "\"; the curve is left out"));
    } else {
      track.path = curve->path;
      track.curve = curve->curve;
      clip->tracks.push_back(std::move(track));
    }
  }
}

// ---- Playing ---------------------------------------------------------------------------------------------

bool Animator::Play(std::string_view name) {
  AnimationClip* clip = Find(name);
  if (!clip) {
    Log::Error(Cat("animator on \"", ObjectName(*this), "\": no state \"", name, "\" to play"));
    return false;
  }
  // Asking for the state that is already running leaves its playhead alone, so this may be called
  // every frame. A finished state starts again.
  if (current_ == static_cast<int>(clip - clips_.data()) && !finished_) return true;
  Begin(*clip, 0);
  return true;
}

// Unlike the overload above, this restarts the state even while it is playing. A share of 0.5 on a
// 2 s clip starts at 1 s; values outside 0 to 1 are clamped, and a non-finite one counts as 0.
bool Animator::Play(std::string_view name, float normalizedTime) {
  AnimationClip* clip = Find(name);
  if (!clip) {
    Log::Error(Cat("animator on \"", ObjectName(*this), "\": no state \"", name, "\" to play"));
    return false;
  }
  float share = std::isfinite(normalizedTime) ? std::clamp(normalizedTime, 0.0f, 1.0f) : 0.0f;
  Begin(*clip, static_cast<double>(share) * std::max(clip->length, 0.0f));
  return true;
}

// The posed objects stay as they are; only the playback state is cleared. The new serial tells a
// FireUpTo still on the stack that its play is over.
void Animator::Stop() {
  current_ = -1;
  time_ = 0;
  passes_ = 0;
  nextEvent_ = 0;
  finished_ = false;
  targets_.clear();
  ++playSerial_;
}

// Sets up a play without posing anything or firing events; both wait for the next Advance. `clip`
// must be an element of clips_, since its index is taken from its address.
void Animator::Begin(AnimationClip& clip, double startTime) {
  current_ = static_cast<int>(&clip - clips_.data());
  time_ = startTime;
  passes_ = 0;
  finished_ = false;
  ++playSerial_;
  nextEvent_ = 0;
  // Events before the start are passed over, but one right at the start still fires: from 1 s, an
  // event at 0.5 s is skipped and one at 1 s is kept.
  while (nextEvent_ < clip.events.size() && clip.events[nextEvent_].time + kReachSlack < startTime)
    ++nextEvent_;

  // The objects this clip poses, each found once per play.
  targets_.clear();
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    auto found =
        std::find_if(targets_.begin(), targets_.end(), [&](const Target& t) { return t.path == track.path; });
    // A path that isn't found is stored as well, with no object, so its warning appears once per
    // play and not once for each of its tracks.
    if (found == targets_.end()) {
      Target target;
      target.path = track.path;
      Transform* t = track.path.empty() ? transform() : transform()->Find(track.path);
      if (!t) {
        Log::Warning(Cat("animator on \"", ObjectName(*this), "\": state \"", clip.name, "\" animates \"",
                         track.path, "\", which is not below it"));
      } else {
        target.object = t->gameObject();
        // The angles are taken once, here. Reading them back from the rotation each frame could
        // give another set of angles for the same rotation and make the axes without a curve jump.
        target.baseEuler = t->localEulerAngles();
      }
      targets_.push_back(std::move(target));
      found = targets_.end() - 1;
    }
    found->animated |= Bit(track.property);
  }
}

const std::string& Animator::currentStateName() const {
  static const std::string kNone;
  return current_ >= 0 ? clips_[current_].name : kNone;
}

bool Animator::IsPlaying(std::string_view name) const {
  return current_ >= 0 && clips_[current_].name == name;
}

// For a looping state this is the share of the current pass. A clip without length has no share to
// compute, so it reads 0 until it has finished and 1 from then on.
float Animator::normalizedTime() const {
  if (current_ < 0) return 0;
  float length = clips_[current_].length;
  if (!(length > 0)) return finished_ || passes_ > 0 ? 1.0f : 0.0f;
  return std::clamp(static_cast<float>(time_ / length), 0.0f, 1.0f);
}

void Animator::Advance(float seconds) {
  // Zero, negative and non-finite steps are ignored, so playback never runs backwards.
  if (!(seconds > 0) || !std::isfinite(seconds) || current_ < 0 || finished_) return;
  time_ += seconds;
  const double length = std::max(clips_[current_].length, 0.0f);

  if (clips_[current_].loop) {
    int wraps = 0;
    // One round per completed pass. With length 1 and the playhead going from 0.75 to 1.25, the
    // events up to 1 fire, the playhead wraps to 0.25, and the events from 0 to 0.25 fire after
    // the loop.
    while (time_ + kReachSlack >= length) {
      if (!FireUpTo(length)) return;
      // The slack lets a pass end slightly early, which would leave a tiny negative time; the
      // clamp makes it 0.
      time_ = std::max(0.0, time_ - length);
      ++passes_;
      nextEvent_ = 0;
      // Whole passes are dropped once the limit is reached. A 0.25 s loop advanced by 20 s from 0
      // fires 64 passes, which leaves 4 s; those are 16 skipped passes, so passes_ grows by 80 in
      // all and the playhead ends at 0.
      if (++wraps >= kMaxPassesPerAdvance && time_ + kReachSlack >= length) {
        double skipped = std::floor(time_ / length);
        passes_ += static_cast<int>(skipped);
        time_ = std::max(0.0, time_ - skipped * length);
      }
    }
    if (!FireUpTo(time_)) return;
    Pose();
    return;
  }

  if (time_ + kReachSlack < length) {
    // Events go before the pose. If a receiver stopped or switched the state, the playhead no
    // longer belongs to this step and posing is left to the new play.
    if (!FireUpTo(time_)) return;
    Pose();
    return;
  }
  // The end of a clip that doesn't loop: its last events, its last pose, then the next state.
  time_ = length;
  if (!FireUpTo(length)) return;
  Pose();
  ++passes_;
  // Set before Play below, which would otherwise take a state that names itself as next for one
  // still running and do nothing.
  finished_ = true;
  const std::string next = clips_[current_].next;
  if (!next.empty() && Play(next)) return;
  // Reached when there is no next state or it doesn't exist, so in a chain of states only the last
  // one destroys the object.
  if (destroyOnFinish && gameObject()) Destroy(gameObject());
}

// Fires the pending events up to the given time, in order. Returns false when a receiver started
// or stopped a play, and the caller must then leave the playhead alone.
bool Animator::FireUpTo(double upTo) {
  const uint32_t serial = playSerial_;
  while (current_ >= 0 && nextEvent_ < clips_[current_].events.size()) {
    const AnimationEvent& e = clips_[current_].events[nextEvent_];
    if (e.time > upTo + kReachSlack) break;
    // Moved on before sending: a receiver that calls Play sets nextEvent_ for the new play, and an
    // increment afterwards would skip its first event.
    ++nextEvent_;
    AnimationEvent event = e;  // a receiver may add or replace states
    Send(event);
    if (playSerial_ != serial) return false;
  }
  return true;
}

void Animator::Send(const AnimationEvent& event) {
  GameObject* object = gameObject();
  if (!object) return;
  // Collected first: a receiver may add components while it runs.
  std::vector<WeakPtr<Component>> receivers;
  for (const auto& c : object->components())
    if (dynamic_cast<AnimationEventReceiver*>(c.get()) && c->isActiveAndEnabled())
      receivers.emplace_back(c.get());
  if (receivers.empty()) {
    Log::Warning(
        Cat("animator on \"", object->name(), "\": event \"", event.functionName, "\" has no receiver"));
    return;
  }
  // Checked again just before each call, since an earlier receiver may have destroyed or disabled
  // a later one.
  for (const WeakPtr<Component>& r : receivers)
    if (Component* c = r.get(); c && c->isActiveAndEnabled())
      dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(event);
}

void Animator::Pose() {
  if (current_ < 0) return;
  const AnimationClip& clip = clips_[current_];
  const float t = static_cast<float>(time_);
  for (Target& target : targets_) {
    GameObject* object = target.object.get();
    if (!object) continue;
    Transform& tr = object->transform();
    // Position and scale start from their present values, so an axis without a curve keeps what
    // other code gave it. With only localPosition.x animated to 5, an object at (1, 2, 3) goes to
    // (5, 2, 3).
    Vector3 position = tr.localPosition(), euler = target.baseEuler, scale = tr.localScale();
    for (const AnimationTrack& track : clip.tracks) {
      if (track.path != target.path) continue;
      float value = track.curve.Evaluate(t);
      uint16_t bit = Bit(track.property);
      if (bit & kPositionBits) Axis(position, track.property) = value;
      if (bit & kEulerBits) Axis(euler, track.property) = value;
      if (bit & kScaleBits) Axis(scale, track.property) = value;
    }
    // A group is written only if the clip animates one of its axes, which leaves the other groups
    // free for other code to drive.
    if (target.animated & kPositionBits) tr.SetLocalPosition(position);
    if (target.animated & kEulerBits) tr.SetLocalRotation(Quaternion::Euler(euler));
    if (target.animated & kScaleBits) tr.SetLocalScale(scale);
  }
}

void Animator::Start() {
  ReadDeclarations();
  // A state already started from code before Start keeps playing; the default doesn't replace it.
  if (!defaultState.empty() && current_ < 0) Play(defaultState);
}

void Animator::LateUpdate() {
  // At speed 2 a frame of 0.05 s moves the playhead 0.1 s. A speed of 0 or below holds the state
  // where it is, because Advance ignores such steps.
  Advance(Time::deltaTime() * speed);
}

void Animator::Serialize(FieldVisitor& v) {
  v.Field("defaultState", defaultState);
  v.Field("speed", speed);
  v.Field("destroyOnFinish", destroyOnFinish);
}

// ---- Declarations ----------------------------------------------------------------------------------------

void AnimatorState::Serialize(FieldVisitor& v) {
  v.Field("stateName", stateName);
  v.Field("length", length);
  v.Field("loop", loop);
  v.Field("nextState", nextState);
  // Three parallel lists: entry i of each describes the same event, and ToClip sorts out lists of
  // unequal length.
  v.Field("eventTimes", eventTimes);
  v.Field("eventFunctions", eventFunctions);
  v.Field("eventInts", eventInts);
}

AnimationClip AnimatorState::ToClip(std::vector<std::string>& problems) const {
  AnimationClip clip;
  clip.name = stateName;
  clip.length = length;
  clip.loop = loop;
  clip.next = nextState;
  if (stateName.empty()) {
    problems.push_back("a declared state has no name; it is left out");
    return clip;
  }
  // The times decide how many events there are. Times {0.2, 0.5} with functions {"a"} and no ints
  // give one event, "a" at 0.2 with the value 0, and a problem reported for 0.5.
  for (size_t i = 0; i < eventTimes.size(); ++i) {
    if (i >= eventFunctions.size() || eventFunctions[i].empty()) {
      problems.push_back(Cat("state \"", stateName, "\": the event at ", eventTimes[i],
                             " s names no function; it is left out"));
      continue;
    }
    clip.events.push_back({eventTimes[i], eventFunctions[i], i < eventInts.size() ? eventInts[i] : 0});
  }
  if (eventFunctions.size() > eventTimes.size())
    problems.push_back(Cat("state \"", stateName, "\": ", eventFunctions.size() - eventTimes.size(),
                           " event function(s) without a time are left out"));
  return clip;
}

void AnimatorCurve::Serialize(FieldVisitor& v) {
  v.Field("stateName", stateName);
  v.Field("path", path);
  v.Field("property", property);
  v.Field("curve", curve);
}

// Each type is checked first, so calling this again, or after a type was registered elsewhere,
// doesn't register it twice.
void RegisterAnimationComponents() {
  ComponentRegistry& registry = ComponentRegistry::Global();
  if (!registry.Has(Animator::kTypeName)) registry.Register<Animator>();
  if (!registry.Has(AnimatorState::kTypeName)) registry.Register<AnimatorState>();
  if (!registry.Has(AnimatorCurve::kTypeName)) registry.Register<AnimatorCurve>();
}

}  // namespace engine
