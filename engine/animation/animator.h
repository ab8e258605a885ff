#pragma once
// A small animator: named states that each play one clip on the game clock, with frame events and
// keyframed curves on the local transform properties of named children.
//
// Sections: clip data (AnimationEvent, AnimationTrack, AnimationClip), the receiver of frame events, the
// Animator component, and the two document components that declare states in prefabs.
//
//   animator->Play("Attack1");                 // from its start, unless it is running already
//   animator->currentStateName();              // "Attack1"
//   animator->normalizedTime();                // 0 ... 1 through the current pass
//
// Timing. The animator advances after every Update of the frame (in its LateUpdate) by the game clock's
// delta times `speed`, so a state played during Update is sampled that same frame, and a time scale of 0
// holds it still. A pass runs from 0 to the clip's length. An event fires once per pass, in the frame in
// which the playhead reaches its time; a looping clip starts a new pass at its length, a clip that does
// not loop stops there (and goes on to its `next` state if it names one). A frame that spans several
// passes fires every pass's events in order.
//
// Events go to every enabled component of the animator's object that implements AnimationEventReceiver.
// A receiver may call Play: the events the old state still had for this frame are then dropped.
//
// In documents a state is an AnimatorState component and a curve an AnimatorCurve component, both on the
// animator's object:
//   {"type": "Animator", "defaultState": "Idle"},
//   {"type": "AnimatorState", "stateName": "Attack1", "length": 0.4, "nextState": "Idle",
//    "eventTimes": [0.2], "eventFunctions": ["AnimFarmEvent_Attack"], "eventInts": [0]},
//   {"type": "AnimatorCurve", "stateName": "Attack1", "path": "Jaw", "property": "localEulerAngles.x",
//    "curve": [[0, 0], [0.2, 35], [0.4, 0]]}
// The animator reads them the first time it is used; declarations added later are not seen.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

// ---- Clip data -------------------------------------------------------------------------------------------

// A frame event: `time` seconds into a pass, `functionName` is called with `intParameter`.
struct AnimationEvent {
  float time = 0;
  std::string functionName;
  int intParameter = 0;
};

// The local transform properties a curve can drive.
enum class AnimatedProperty : uint8_t {
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalEulerX,
  LocalEulerY,
  LocalEulerZ,
  LocalScaleX,
  LocalScaleY,
  LocalScaleZ,
};
// "localPosition.x", "localEulerAngles.y", "localScale.z" (also "localRotation.x" for the Euler angle);
// false for any other name.
bool ParseAnimatedProperty(std::string_view name, AnimatedProperty& out);
const char* AnimatedPropertyName(AnimatedProperty property);

// One curve of a clip: the value of `property` of the object at `path` (below the animator's object, "" for
// the object itself) over the pass's time in seconds. Euler angles are degrees.
struct AnimationTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPositionX;
  AnimationCurve curve;
};

// A state's clip.
struct AnimationClip {
  std::string name;
  float length = 1;  // seconds per pass
  bool loop = false;
  std::string next;  // played when a pass of a clip that doesn't loop ends; empty: hold the last pose
  std::vector<AnimationEvent> events;  // any order; the animator keeps them sorted by time
  std::vector<AnimationTrack> tracks;
};

// ---- Receivers -------------------------------------------------------------------------------------------

// Implemented by components that take frame events of an animator on their object.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

// ---- The animator ----------------------------------------------------------------------------------------

class Animator final : public Component {
  SF_COMPONENT(Animator)
 public:
  // Played when the animator first runs, if set.
  std::string defaultState;
  // Multiplies the game clock; 0 (or less) holds the animation.
  float speed = 1;
  // Destroys the object once a state that doesn't loop ends without a next state (one-shot effects).
  bool destroyOnFinish = false;

  // Adds a state, or replaces the one of the same name (a replaced running state stops). A clip of length 0
  // or less is a single instant; such a clip can't loop (logged, played once).
  void AddState(AnimationClip clip);
  bool HasState(std::string_view name) const;
  const AnimationClip* FindState(std::string_view name) const;
  std::vector<std::string> StateNames() const;

  // Plays state `name` from its start. A state that is running and has not finished keeps running; one that
  // has finished starts again. False (logged) for an unknown state, and what was playing goes on.
  bool Play(std::string_view name);
  // Plays state `name` from `normalizedTime` (0 ... 1 of its length) whatever is playing; events before that
  // point are skipped for this pass.
  bool Play(std::string_view name, float normalizedTime);
  // Stops playing; the pose stays as it is.
  void Stop();

  // The state playing, or "" for none.
  const std::string& currentStateName() const;
  bool IsPlaying(std::string_view name) const;
  // Seconds into the current pass, and that as a share of the clip's length (1 for an instant clip).
  float stateTime() const { return static_cast<float>(time_); }
  float normalizedTime() const;
  // Passes of the current state completed since it was played.
  int completedPasses() const { return passes_; }
  // A state that doesn't loop has reached its end (and had no next state).
  bool finished() const { return finished_; }

  // Moves the playhead by `seconds` (scaled already), fires the events it reaches and poses the curves'
  // targets. LateUpdate calls it with the game clock's delta times `speed`; nothing happens for 0 or less.
  void Advance(float seconds);

  void Serialize(FieldVisitor& v) override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  // One object a running clip poses, with the Euler angles it had when the state started (the angles the
  // curves don't drive keep those).
  struct Target {
    std::string path;
    WeakPtr<GameObject> object;
    Vector3 baseEuler;
    uint16_t animated = 0;  // bit per AnimatedProperty
  };

  // Reads the AnimatorState and AnimatorCurve components of the object, once.
  void ReadDeclarations();
  AnimationClip* Find(std::string_view name);
  void Begin(AnimationClip& clip, double startTime);
  // Fires the events of the current pass up to `upTo` seconds. False when a receiver changed the state.
  bool FireUpTo(double upTo);
  void Send(const AnimationEvent& event);
  void Pose();

  std::vector<AnimationClip> clips_;
  bool declarationsRead_ = false;
  int current_ = -1;  // index into clips_
  double time_ = 0;
  int passes_ = 0;
  size_t nextEvent_ = 0;
  bool finished_ = false;
  uint32_t playSerial_ = 0;  // bumps on every state change, so firing notices a receiver's Play
  std::vector<Target> targets_;
};

// ---- Document declarations -------------------------------------------------------------------------------

// Declares one state of the Animator on the same object. Events are given as parallel lists: times,
// function names and int parameters (a missing int is 0).
class AnimatorState final : public Component {
  SF_COMPONENT(AnimatorState)
 public:
  std::string stateName;
  float length = 1;
  bool loop = false;
  std::string nextState;
  std::vector<float> eventTimes;
  std::vector<std::string> eventFunctions;
  std::vector<int> eventInts;

  void Serialize(FieldVisitor& v) override;
  // The clip this declares; `problems` collects what had to be left out.
  AnimationClip ToClip(std::vector<std::string>& problems) const;
};

// Declares one curve of a state declared by an AnimatorState on the same object.
class AnimatorCurve final : public Component {
  SF_COMPONENT(AnimatorCurve)
 public:
  std::string stateName;
  std::string path;      // below the animator's object; "" for the object itself
  std::string property;  // see ParseAnimatedProperty
  AnimationCurve curve;

  void Serialize(FieldVisitor& v) override;
};

// Registers Animator, AnimatorState and AnimatorCurve with the component registry (once; later calls do
// nothing).
void RegisterAnimationComponents();

}  // namespace engine
