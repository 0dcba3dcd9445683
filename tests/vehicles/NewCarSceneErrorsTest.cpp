// Bad tuning of the geared car in a scene file is refused at load, at the line that holds it.
#include <fstream>

#include "engine/GameFixture.h"

// Writes a small car scene to a temporary YAML file and loads it through the game: first
// unchanged, which must succeed, then once per row with a single line swapped for a bad one, which
// must fail. The first reported error has to give the expected line and name the expected field.
class NewCarSceneErrorsTest : public GameFixture {};

namespace {
// A car with its four wheels, a wheel picture and the steering wheel; line 9 is the line the rows
// replace.
const char* const kScene[] = {
    "nodes:",
    "  - name: Canvas",
    "    components: [{type: Canvas}]",
    "    children:",
    "      - {name: Wheel, components: [{type: RectTransform}, {type: Image}]}",
    "  - name: Car",
    "    components:",
    "      - {type: RigidBody, mass: 1000}",
    "      - {type: SteeringWheel, UI_Element: Canvas/Wheel}",
    "      - type: NewCarController",
    "        m_WheelColliders: [Car/W0, Car/W1, Car/W2, Car/W3]",
    "        m_WheelMeshes: [Car/W0, Car/W1, Car/W2, Car/W3]",
    "        m_Topspeed: 100",
    "    children:",
    "      - {name: W0, components: [{type: Wheel}]}",
    "      - {name: W1, components: [{type: Wheel}]}",
    "      - {name: W2, components: [{type: Wheel}]}",
    "      - {name: W3, components: [{type: Wheel}]}",
};
}  // namespace

TEST_F(NewCarSceneErrorsTest, BadValuesAreRefusedAtTheirLine) {
  struct Row {
    int line;  // 1-based line replaced (0: none)
    const char* text;
    int errorLine;
    const char* says;
  };
  const Row rows[] = {
      {13, "        m_Topspeed: 0", 13, "m_Topspeed"},
      {13, "        m_Topspeed: -20", 13, "m_Topspeed"},
      {9, "      - {type: SteeringWheel, UI_Element: Canvas/Wheel, maximumSteeringAngle: 0}", 9,
       "maximumSteeringAngle"},
      {9, "      - {type: SteeringWheel, UI_Element: Canvas/Wheel, maximumSteeringAngle: -90}", 9,
       "maximumSteeringAngle"},
      {13, "        m_CarDriveType: AllWheels", 13, "m_CarDriveType"},
      {11, "        m_WheelColliders: [Car/W0, Car/W1, Car/W2]", 11, "m_WheelColliders"},
      {11, "        colWheels: 4", 10, "m_WheelColliders"},
  };
  const std::string path = (dir_ / "car.yaml").string();
  std::filesystem::create_directories(dir_);
  {
    std::ofstream f(path);
    for (const char* l : kScene) f << l << "\n";
  }
  // The unchanged scene must load first; otherwise a row's refusal could come from the scene
  // itself.
  LoadErrors ok;
  ASSERT_TRUE(game_->loadSceneNow(path, ok)) << (ok.empty() ? "" : ok[0].text());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    {
      // Reopening truncates the file, so bad lines don't accumulate across rows; the inner scope
      // closes the stream, flushing it before the load.
      std::ofstream f(path);
      int n = 0;
      for (const char* l : kScene) f << (++n == r.line ? r.text : l) << "\n";
    }
    LoadErrors errors;
    EXPECT_FALSE(game_->loadSceneNow(path, errors));
    // Stops here on an empty list, because errors[0] is read next.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].line, r.errorLine) << errors[0].text();
    EXPECT_NE(errors[0].message.find(r.says), std::string::npos) << errors[0].text();
  }
}
