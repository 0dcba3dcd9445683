#pragma once
// A play script read into steps and checked before anything runs. The format is a public contract
// (the play-script document in the shared docs): keys are only ever added, and anything unknown is
// an error reported as FILE:LINE:COLUMN: message.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Vec2.h"
#include "core/Vec3.h"
#include "engine/loading/LoadError.h"
#include "platform/input.h"
#include "platform/registry.h"

using PlayMark = FileMark;

// A value as the script writes it: nothing, one scalar, or a list of numbers.
struct PlayLiteral {
  enum class Form { Null, Scalar, Numbers };
  Form form = Form::Null;
  std::string text;             // Scalar, as written
  bool quoted = false;          // a quoted scalar is always text
  std::vector<double> numbers;  // Numbers
  PlayMark mark;

  // An unquoted scalar that reads as a number / as true or false.
  bool asNumber(double& out) const;
  bool asBool(bool& out) const;
  // As written, for messages: 2, "abc", [1, 2, 3], null.
  std::string describe() const;
};

// Something on a node that a step reads or writes: a node property (position.y), or a field or
// property of a component (text, color.r), of a named component type or of the first one that
// has it.
struct PlayTarget {
  std::string object;     // node path from the scene root
  std::string component;  // registered type name; empty = the first component with the member
  std::string member;     // with an optional .x .y .z .w / .r .g .b .a part
  bool isField = false;   // written as `field:`: a component's, never the node's own
  PlayMark objectMark, memberMark;
};

// What an `until` waits for or an `expect` checks.
struct PlayCheck {
  enum class Subject { Object, Log, Setting, Scene, TimeScale, Level, TransformsHash };
  enum class Op { Equals, Near, Below, Above, Present };  // Present: log lines
  Subject subject = Subject::Object;
  Op op = Op::Present;
  PlayTarget target;     // Object
  std::string name;      // Log: the line; Setting: the key; Scene: the scene name; Level: the level
  std::string property;  // Level: a named property of the profile; empty: its completion
  PlayMark nameMark;     // Level: of the level's name
  uint64_t hash = 0;     // TransformsHash: the pinned value
  PlayLiteral value;     // what Equals / Near / Below / Above compare with
  double tol = 0;
  int maxFrames = 0;  // until
  PlayMark mark;      // of the step
};

struct PlayStep {
  enum class Kind {
    Frames,
    FrameTime,
    Hold,
    Release,
    Tap,
    Axis,
    Mouse,
    Scroll,
    Press,
    Unpress,
    Drag,
    Click,
    Call,
    Set,
    Move,
    Until,
    Expect,
    Inbox
  };
  Kind kind = Kind::Frames;
  PlayMark mark;          // the step's key
  int frames = 0;         // Frames; Drag and Move: frames the motion takes
  float seconds = 0;      // FrameTime
  float scroll = 0;       // Scroll
  Vec2 mouse;             // Mouse: dx, dy
  std::vector<Key> keys;  // Hold, Release, Tap
  std::vector<std::pair<std::string, std::optional<float>>> axes;  // Axis; nullopt = back to keys
  PlayTarget target;  // Press ... Click: the element (object); Call, Set, Move
  int pointer = 0;
  std::optional<Vec2> from;       // Drag; default: the element's centre
  Vec2 to;                        // Drag
  Vec3 moveTo;                    // Move
  std::string method;             // Call
  std::vector<PlayLiteral> args;  // Call
  PlayLiteral value;              // Set
  PlayCheck check;                // Until, Expect
  std::string file, text;         // Inbox: a plain file name in the data folder's inbox, its text
};

struct PlayScript {
  std::string file;  // as messages name it
  std::string scene;
  PlayMark sceneMark;
  std::optional<uint32_t> seed;
  float frameTime = 1.0f / 60;
  std::string dataDir = "fresh";
  PlayMark dataDirMark;
  struct Setting {
    std::string key;
    PlayLiteral value;
  };
  std::vector<Setting> settings;
  std::vector<PlayStep> steps;
  std::vector<PlayTarget> trace;
};

// Reads and checks a script file; false with every problem found in `errors`.
bool loadPlayScript(const std::string& file, PlayScript& out, LoadErrors& errors);
// The same from text; `file` names it in messages.
bool parsePlayScript(const std::string& text, const std::string& file, PlayScript& out,
                     LoadErrors& errors);

// The argument of a registered method from a literal; false with the reason.
bool playMethodArg(ArgKind kind, const PlayLiteral& literal, MethodArg& out, std::string& why);
