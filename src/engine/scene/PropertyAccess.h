#pragma once
// Reads and writes what play scripts name on a node: its own properties (active, activeInTree,
// tag, position, localPosition, euler, localEuler, rotation, localScale) and the fields and
// properties its components register, each optionally narrowed to one part (position.y,
// color.r, rotation.w).
#include <string>
#include <string_view>

#include "engine/play/PlayScript.h"
#include "platform/registry.h"
#include "platform/scene.h"

// A value as play scripts compare and trace it. Colours read as four numbers 0-255.
struct PlayReading {
  enum class Type { Bool, Number, Text, Numbers };
  Type type = Type::Number;
  bool flag = false;
  double number = 0;
  bool hasNumber = false;  // Text of an enumeration: its index is in `number`
  std::string text;
  double numbers[4] = {};
  int count = 0;
  const char* parts = "";  // Numbers: the part names in order ("xyz", "xyzw", "rgba", "xy")

  // For messages: 2.5, true, "text", [1, 2, 3].
  std::string describe() const;
};

class PropertyAccess {
 public:
  // Finds `member` on `node`: a node property unless `component` is given, else a field of the
  // named component type, else of the first component that has one by that name. False with the
  // reason when there is none.
  bool bind(Node& node, const std::string& component, const std::string& member, std::string& why,
            bool nodeProperties = true);
  bool bind(Node& node, const PlayTarget& t, std::string& why) {
    return bind(node, t.component, t.member, why, !t.isField);
  }
  bool read(PlayReading& out, std::string& why) const;
  bool write(const PlayLiteral& value, std::string& why);

  // "position.y" → true: the name (before any part) is a node property.
  static bool isNodeProperty(std::string_view member);
  // Checks what can be checked without a scene: the part of a node property, or that a
  // registered type has the field and the part suits it.
  static bool checkNodeProperty(std::string_view member, std::string& why);
  static bool checkField(const TypeDesc& type, std::string_view member, std::string& why);
  // The registered type of a component, or null.
  static const TypeDesc* typeOf(const Component& c);

 private:
  enum class NodeProp {
    None,
    Active,
    ActiveInTree,
    Tag,
    Position,
    LocalPosition,
    Euler,
    LocalEuler,
    Rotation,
    LocalScale
  };
  static NodeProp nodeProp(std::string_view name);
  bool readWhole(PlayReading& out, std::string& why) const;
  bool writeWhole(const PlayReading& numbers, const PlayLiteral& literal, std::string& why);

  Node* node_ = nullptr;
  Component* component_ = nullptr;
  const FieldDesc* field_ = nullptr;
  NodeProp prop_ = NodeProp::None;
  std::string name_;  // without the part
  char part_ = 0;     // 'x', 'y', 'z', 'w', 'r', 'g', 'b', 'a'; 0 = the whole value
};
