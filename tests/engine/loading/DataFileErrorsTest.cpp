// Damaged and mistaken data files, one table per kind of file, each through its own loader: every
// mistake is one FILE:LINE:COLUMN error where it is, never a crash or a silent default. Then a
// few through the program itself, in a copy of the game folder with one file changed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "core/Log.h"
#include "engine/input/Bindings.h"
#include "engine/levels/LevelList.h"
#include "engine/loading/SceneLoader.h"
#include "engine/loading/YamlFile.h"
#include "engine/play/PlayRunner.h"
#include "engine/play/PlayScript.h"

namespace fs = std::filesystem;

namespace {

// One damaged file and the one error it must give. The name becomes part of the test's name, so it
// may hold letters, digits and underscores only. Line and column count from 1, and says is a part
// of the message, not the whole.
struct BadFile {
  const char* name;
  std::string text;
  int line, column;
  const char* says;
};

// Found by GoogleTest through the type's namespace. It shows the expected error and leaves out the
// file's text, which can be long.
void PrintTo(const BadFile& f, std::ostream* os) {
  *os << f.line << ":" << f.column << ": \"" << f.says << "\"";
}

// Anchors nested in anchors: seven levels of ten expand to ten million nodes.
std::string aliasBomb() {
  // The text stays seven lines long, but every list holds ten aliases of the one before. l0 stands
  // for 10 leaves, l1 for 100, and l6 for 10,000,000.
  std::string s = "l0: &l0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int i = 1; i < 7; ++i) {
    std::string prev = "*l" + std::to_string(i - 1);
    s += "l" + std::to_string(i) + ": &l" + std::to_string(i) + " [";
    for (int j = 0; j < 10; ++j) s += (j ? ", " : "") + prev;
    s += "]\n";
  }
  return s;
}

std::string nested(int depth) {
  // The first bracket is at column 20. The file's map, the list of nodes and the node are three
  // levels already, so bracket 62, at column 20 + 61 = 81, is level 65, the first past the limit
  // of 64.
  return "nodes:\n  - {name: A, tag: " + std::string(depth, '[') + std::string(depth, ']') + "}\n";
}

// A game folder of its own for each case.
template <class Param>
class GameFolderTest : public ::testing::TestWithParam<Param> {
 protected:
  // The counter belongs to one Param type, so two suites can arrive at the same name. Tests of one
  // process run in turn and remove their folder, and the process number keeps parallel runs apart.
  void SetUp() override {
    Log::setEcho(false);
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("cranesim-datafiles-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    // The game sits one folder below dir_, so a link that climbs out of the game still ends inside
    // the test's own folder.
    fs::create_directories(dir_ / "game/assets");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Takes a path relative to dir_ and makes the folders on the way. Binary mode keeps the bytes as
  // the table has them, so lines and columns can be counted there.
  std::string write(const std::string& rel, const std::string& text) {
    fs::path p = dir_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  fs::path dir_;
};

// Shared by the suites below: each runs its own loader on the case's text and hands the errors to
// expectOnly, which takes the expected place and words from the case.
class DataFileErrorsTest : public GameFolderTest<BadFile> {
 protected:
  // The one error the case names, at its line and column.
  void expectOnly(const std::string& file, const LoadErrors& errors) {
    const BadFile& c = GetParam();
    std::string all;
    for (const LoadError& e : errors) all += e.text() + "\n";
    // One mistake must give one error, with no others following from it. If there are more, the
    // joined text shows them all.
    ASSERT_EQ(errors.size(), 1u) << all;
    EXPECT_EQ(errors[0].file, file);
    EXPECT_EQ(errors[0].line, c.line) << all;
    EXPECT_EQ(errors[0].column, c.column) << all;
    EXPECT_NE(errors[0].message.find(c.says), std::string::npos) << all;
  }
};

// Names a test after its case. Names must differ within a suite.
std::string caseName(const ::testing::TestParamInfo<BadFile>& i) { return i.param.name; }

// ---- scenes and prefabs ------------------------------------------------------------------------

class SceneFileErrorsTest : public DataFileErrorsTest {};

TEST_P(SceneFileErrorsTest, IsOneErrorAtItsPlace) {
  SceneLoader loader((dir_ / "game/assets").string());
  LoadErrors errors;
  std::string file = write("game/assets/scene.yaml", GetParam().text);
  EXPECT_EQ(loader.load(file, "scene", errors), nullptr);
  expectOnly(file, errors);
}

// The alias bomb is reported at 1:19, the fourth x of l0. The limit is passed on a node reached
// through aliases, and the error points to where that node is written, not to the alias.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrorsTest,
    ::testing::Values(BadFile{"ChildIsItsOwnAnchor", "nodes:\n- &x {children: [*x]}\n", 2, 3,
                              "alias refers to a node that contains it"},
                      BadFile{"FieldHoldsItsNode",
                              "nodes:\n  - &n {name: A, components: [{type: X, v: *n}]}\n", 2, 5,
                              "alias refers to a node that contains it"},
                      BadFile{"TooDeep", nested(70), 2, 81, "nested deeper than 64"},
                      BadFile{"AliasBomb", aliasBomb(), 1, 19, "past 1000000 nodes"}),
    caseName);

// This test runs without a parameter, and expectOnly calls GetParam(), which is allowed only in a
// parameterized test. So the error is checked here by hand.
TEST_F(SceneFileErrorsTest, APrefabThatHoldsItselfThroughAnAliasIsAnErrorInThePrefab) {
  std::string file = write("game/assets/loop.yaml", "node: &n {name: P, children: [*n]}\n");
  SceneLoader loader((dir_ / "game/assets").string());
  LoadErrors errors;
  Template t;
  EXPECT_FALSE(loader.loadTemplate("loop.yaml", t, errors));
  ASSERT_EQ(errors.size(), 1u);
  // rfind from position 0 equals 0 only if the text begins with these words. Column 7 is where the
  // anchor &n starts.
  EXPECT_EQ(errors[0].text().rfind(file + ":1:7: an alias refers", 0), 0u) << errors[0].text();
}

// ---- build.yaml --------------------------------------------------------------------------------

class BuildFileErrorsTest : public DataFileErrorsTest {};

TEST_P(BuildFileErrorsTest, IsOneErrorAtItsPlace) {
  // Both pages exist, so a refused link is refused for where it leads and not because nothing is
  // there. Seen from the assets folder, ../docs/help.html stays in the game and ../../outside.html
  // leaves it.
  write("outside.html", "<html></html>");
  write("game/docs/help.html", "<html></html>");
  std::string file = write("game/assets/build.yaml", GetParam().text);
  BuildSettings b;
  LoadErrors errors;
  EXPECT_FALSE(loadBuildSettings(file, b, errors));
  expectOnly(file, errors);
}

const std::string kQuality = "quality: {names: [Low, High], default: 0}\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildFileErrorsTest,
    ::testing::Values(
        BadFile{"MapHoldsItself", "&q\n: *q\n", 1, 1, "alias refers to a node that contains it"},
        BadFile{"NanShadowMap", kQuality + "render:\n  - {shadowMap: .nan}\n", 3, 17,
                "render 'shadowMap': expected a whole number, got '.nan'"},
        BadFile{"InfiniteMsaa", kQuality + "render:\n  - {msaa: .inf}\n", 3, 12, "'msaa'"},
        BadFile{"RenderScaleOutOfRange", kQuality + "render:\n  - {}\n  - {renderScale: 9}\n", 4,
                19, "from 0.25 to 2"},
        BadFile{"NegativeInfiniteDistance", kQuality + "render:\n  - {shadowDistance: -.inf}\n", 3,
                22, "'shadowDistance'"},
        BadFile{"HalfALight", kQuality + "render:\n  - {maxLights: 2.5}\n", 3, 17, "whole number"},
        BadFile{"UnknownRenderKey", kQuality + "render:\n  - {shadows: 1}\n", 3, 6,
                "unknown render key"},
        BadFile{"MoreRenderLevelsThanNames", kQuality + "render: [{}, {}, {}]\n", 2, 9,
                "more levels than quality 'names'"},
        BadFile{"FtpLink", "links: {rate: \"ftp://example.org/x\"}\n", 1, 15,
                "http:// or https://"},
        BadFile{"FileLink", "links: {rate: \"file:///etc/passwd\"}\n", 1, 15,
                "http:// or https://"},
        BadFile{"ScriptLink", "links: {rate: \"javascript:alert(1)\"}\n", 1, 15,
                "http:// or https://"},
        BadFile{"LinkWithoutHost", "links: {rate: \"https:///x\"}\n", 1, 15, "http:// or https://"},
        BadFile{"PageOutOfTheGame", "links: {help: ../docs/help.html, rate: ../../outside.html}\n",
                1, 40, "outside the game's folder"},
        BadFile{"LinkThatIsAMap", "links: {rate: {url: x}}\n", 1, 15, "non-empty text"}),
    caseName);

// ---- bindings ----------------------------------------------------------------------------------

class BindingsFileErrorsTest : public DataFileErrorsTest {};

// Only the text differs between cases; the file is placed where the game keeps its bindings.
TEST_P(BindingsFileErrorsTest, IsOneErrorAtItsPlace) {
  std::string file = write("game/assets/bindings/default.yaml", GetParam().text);
  Bindings b;
  LoadErrors errors;
  EXPECT_FALSE(loadBindings(file, b, errors));
  expectOnly(file, errors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BindingsFileErrorsTest,
    ::testing::Values(
        BadFile{"AxisIsAScalar", "axes:\n  Horizontal: 3\n", 2, 15, "is a map"},
        BadFile{"AxisIsAList", "axes:\n  Horizontal: [D, A]\n", 2, 15, "is a map"},
        BadFile{"NanDeadzone", "gamepad: {deadzone: .nan}\n", 1, 21, "'deadzone'"},
        BadFile{"SnapNotABool", "axes:\n  H: {positive: D, snap: maybe}\n", 2, 26,
                "'snap': expected true or false, got 'maybe'"},
        BadFile{"InfiniteSensitivity", "axes:\n  H: {positive: D, sensitivity: .inf}\n", 2, 33,
                "'sensitivity': expected a number, got '.inf'"},
        BadFile{"InfiniteGravity", "axes:\n  H: {positive: D, gravity: .inf}\n", 2, 29,
                "'gravity': expected a number, got '.inf'"},
        BadFile{"NegativeGravity", "axes:\n  H: {positive: D, gravity: -3}\n", 2, 29,
                "'gravity': a rate must be a positive number"},
        BadFile{"KeyBoundTwice", "keys:\n  a: U\n  b: U\n", 3, 6, "is the key of 'a' already"},
        BadFile{"RestartKey", "keys:\n  a: R\n", 2, 6, "acts elsewhere (restart)"},
        BadFile{"FunctionKey", "keys:\n  a: F5\n", 2, 6, "acts elsewhere"},
        BadFile{"ShiftKey", "keys:\n  a: RightShift\n", 2, 6, "acts elsewhere"},
        BadFile{"DrivingKey", "axes:\n  Vertical: {positive: W}\nkeys:\n  a: W\n", 4, 6,
                "drives the axis 'Vertical'"},
        BadFile{"HotkeyOfABinding", "keys:\n  a: U\nhotkeys:\n  Play: U\n", 4, 9,
                "is the key of 'a' already"},
        BadFile{"HotkeyThatQuits", "hotkeys:\n  Play: Escape\n", 2, 9, "acts elsewhere (quit)"},
        BadFile{"SectionHoldsItself", "keys: &k {a: *k}\n", 1, 7,
                "alias refers to a node that contains it"}),
    caseName);

// ---- levels.yaml -------------------------------------------------------------------------------

class LevelsFileErrorsTest : public DataFileErrorsTest {};

TEST_P(LevelsFileErrorsTest, IsOneErrorAtItsPlace) {
  BuildSettings build;
  // The build has the one scene "s". Without the last argument of parseLevelList scenes are not
  // checked against a build.
  build.scenes = {{"s", "s.yaml"}};
  std::vector<LevelInfo> levels;
  LoadErrors errors;
  EXPECT_FALSE(parseLevelList(GetParam().text, "levels.yaml", levels, errors, &build));
  expectOnly("levels.yaml", errors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelsFileErrorsTest,
    ::testing::Values(
        BadFile{"TwoUnlockEachOther",
                "levels:\n  - {name: a, scene: s, unlocked_by: b}\n"
                "  - {name: b, scene: s, unlocked_by: a}\n",
                2, 38, "unlock each other in a loop, so none of them can open: \"a\" -> \"b\""},
        BadFile{"ThreeInALoopBehindAnOpenOne",
                "levels:\n  - {name: o, scene: s}\n  - {name: t, scene: s, unlocked_by: c}\n"
                "  - {name: a, scene: s, unlocked_by: c}\n  - {name: b, scene: s, unlocked_by: a}\n"
                "  - {name: c, scene: s, unlocked_by: b}\n",
                4, 38, "open: \"a\" -> \"c\" -> \"b\""},
        BadFile{"SceneNotInTheBuild",
                "levels:\n  - {name: a, scene: s}\n  - {scene: nope, name: b}\n", 3, 13,
                "level \"b\": no scene named \"nope\" in the build list"},
        BadFile{"ListHoldsItself", "levels: &l [*l]\n", 1, 9,
                "alias refers to a node that contains it"}),
    caseName);

// ---- play scripts ------------------------------------------------------------------------------

class PlayFileErrorsTest : public DataFileErrorsTest {};

// The parser gets the text itself; "play.yaml" is just the name it puts into its errors, and no
// such file is written.
TEST_P(PlayFileErrorsTest, IsOneErrorAtItsPlace) {
  PlayScript script;
  LoadErrors errors;
  EXPECT_FALSE(parsePlayScript(GetParam().text, "play.yaml", script, errors));
  expectOnly("play.yaml", errors);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayFileErrorsTest,
                         ::testing::Values(BadFile{"StepsHoldThemselves",
                                                   "scene: x\nsteps: &s [{frames: 1}, *s]\n", 2, 8,
                                                   "alias refers to a node that contains it"}),
                         caseName);

// A data folder the play cannot make or write is refused at its line before anything runs.
class PlayDataDirTest : public DataFileErrorsTest {};

TEST_P(PlayDataDirTest, IsRefusedAtItsLine) {
  // A plain file, which can be neither used as a folder nor given one inside it.
  write("afile", "x");
  std::string text = GetParam().text;
  // The folder's path is known only at run time, so the cases write DIR for it. A case without DIR
  // is used as it stands.
  if (size_t at = text.find("DIR"); at != std::string::npos)
    text.replace(at, 3, (dir_ / "afile").string());
  PlayScript script;
  LoadErrors errors;
  // The script itself is well formed, so the refusal has to come from run().
  ASSERT_TRUE(parsePlayScript(text, "play.yaml", script, errors));
  std::ostringstream out;
  PlayOptions options;
  // The shipped assets, since the scripts name a scene of the real game.
  options.assetsDir = CRANESIM_SOURCE_DIR "/assets";
  options.echoLog = false;
  PlayRunner runner(script, options, out);
  EXPECT_EQ(runner.run(), PlayRunner::kInvalid) << out.str();
  EXPECT_EQ(runner.framesRun(), 0);
  EXPECT_NE(out.str().find("play.yaml:2:11: data_dir"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(GetParam().says), std::string::npos) << out.str();
}

// /proc exists, so nothing has to be made there, and the case gets as far as the attempt to write.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayDataDirTest,
    ::testing::Values(BadFile{"UnderAFile",
                              "scene: Giris\ndata_dir: DIR/data\nsteps: [{frames: 1}]\n", 2, 11,
                              "cannot make the folder"},
                      BadFile{"IsAFile", "scene: Giris\ndata_dir: DIR\nsteps: [{frames: 1}]\n", 2,
                              11, "cannot make the folder"},
                      // Nobody, root included, may make files there.
                      BadFile{"Unwritable", "scene: Giris\ndata_dir: /proc\nsteps: [{frames: 1}]\n",
                              2, 11, "cannot write in the folder"}),
    caseName);

// ---- one number syntax --------------------------------------------------------------------------

// A number as each kind of file writes it: the same text gives the same value, or the same refusal
// in the same words, whichever loader reads it.
struct NumberCase {
  // The text goes unquoted into each file, so the loaders see it as a plain YAML scalar.
  const char* name;
  const char* text;
  bool read;
  double value;        // when read
  const char* render;  // a render key of build.yaml whose range holds the value
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name << " (" << c.text << ")"; }

// What one loader made of the number: its value, or its one error.
struct Verdict {
  // The value stays 0 when a loader accepts the file but the number does not arrive where it is
  // looked for. The accepted cases expect values other than 0, so that shows as a failure.
  bool read = false;
  double value = 0;
  LoadErrors errors;
};

// Holds one judgement for all the loaders. Each loader's block in the test fills a Verdict, and
// expectVerdict compares it with the case.
class NumberSyntaxTest : public GameFolderTest<NumberCase> {
 protected:
  // `before` and `after` are the file's text either side of the number; the number's own place
  // is where an error must point.
  void expectVerdict(const char* loader, const std::string& file, const std::string& before,
                     const Verdict& v) {
    const NumberCase& c = GetParam();
    SCOPED_TRACE(loader);
    std::string all;
    for (const LoadError& e : v.errors) all += e.text() + "\n";
    if (c.read) {
      EXPECT_TRUE(v.read) << all;
      EXPECT_TRUE(v.errors.empty()) << all;
      EXPECT_DOUBLE_EQ(v.value, c.value);
      return;
    }
    EXPECT_FALSE(v.read);
    ASSERT_EQ(v.errors.size(), 1u) << all;
    const size_t lineStart = before.rfind('\n', before.size() - 1);
    const int line = static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1;
    const int column =
        static_cast<int>(before.size() - (lineStart == std::string::npos ? 0 : lineStart + 1)) + 1;
    EXPECT_EQ(v.errors[0].file, file);
    EXPECT_EQ(v.errors[0].line, line) << all;
    EXPECT_EQ(v.errors[0].column, column) << all;
    // Loaders may put their own words in front, such as the key's name, so only the end of the
    // message has to agree.
    const std::string words = std::string(": expected a number, got '") + c.text + "'";
    const std::string& m = v.errors[0].message;
    // The length is compared first; with a shorter message the subtraction would wrap round to a
    // huge position.
    EXPECT_TRUE(m.size() > words.size() &&
                m.compare(m.size() - words.size(), words.size(), words) == 0)
        << all;
  }
};

TEST_P(NumberSyntaxTest, ReadsTheSameInEveryFile) {
  const NumberCase& c = GetParam();
  {
    // The number is the x of a position. The node has no parent, so its local position is the
    // value as written.
    const std::string before = "nodes:\n  - {name: A, position: [";
    std::string file = write("game/assets/scene.yaml", before + c.text + ", 0, 0]}\n");
    SceneLoader loader((dir_ / "game/assets").string());
    Verdict v;
    std::unique_ptr<Scene> scene = loader.load(file, "scene", v.errors);
    v.read = scene != nullptr;
    if (scene && scene->find("A")) v.value = scene->find("A")->localPosition().x;
    expectVerdict("scene", file, before, v);
  }
  {
    const std::string before = "scene: sample\nsteps:\n  - scroll: ";
    PlayScript script;
    Verdict v;
    v.read = parsePlayScript(before + c.text + "\n", "play.yaml", script, v.errors);
    // The step is read only if there is exactly one, so an empty list is not indexed.
    if (v.read && script.steps.size() == 1) v.value = script.steps[0].scroll;
    expectVerdict("play", "play.yaml", before, v);
  }
  {
    const std::string before = "axes:\n  H: {positive: D, sensitivity: ";
    std::string file = write("game/assets/bindings/default.yaml", before + c.text + "}\n");
    Bindings b;
    Verdict v;
    v.read = loadBindings(file, b, v.errors);
    if (v.read && b.axes.size() == 1) v.value = b.axes[0].sensitivity;
    expectVerdict("bindings", file, before, v);
  }
  {
    // The key comes from the case because the ranges differ: 1000 is a fair shadowDistance but far
    // outside the 0.25 to 2 of renderScale. A range error would hide what is tested here.
    const std::string before =
        "quality: {names: [Low]}\nrender:\n  - {" + std::string(c.render) + ": ";
    std::string file = write("game/assets/build.yaml", before + c.text + "}\n");
    BuildSettings b;
    Verdict v;
    v.read = loadBuildSettings(file, b, v.errors);
    // Kept as written for the renderer, which reads it only after this check.
    double value = 0;
    // The settings are stored flat, under the section, the level's index and the key, as in
    // "render.0.renderScale". The text is parsed only if the loader accepted the file, so a
    // refusal stays a refusal.
    if (v.read) v.read = parseYamlNumber(b.values["render.0." + std::string(c.render)], value);
    v.value = value;
    expectVerdict("build", file, before, v);
  }
}

std::string numberName(const ::testing::TestParamInfo<NumberCase>& i) { return i.param.name; }

// YAML readers often take 0x10 and 0o17 as numbers and yes as true, but here all three are
// refused. 1e400 is past the largest double, about 1.8e308, and is refused too instead of turning
// into infinity.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberSyntaxTest,
    ::testing::Values(NumberCase{"PlusSign", "+1", true, 1, "renderScale"},
                      NumberCase{"Exponent", "1e3", true, 1000, "shadowDistance"},
                      NumberCase{"NoLeadingDigit", ".5", true, 0.5, "renderScale"},
                      NumberCase{"Nan", "nan", false, 0, "renderScale"},
                      NumberCase{"YamlNan", ".nan", false, 0, "renderScale"},
                      NumberCase{"Infinity", "inf", false, 0, "renderScale"},
                      NumberCase{"Hexadecimal", "0x10", false, 0, "shadowDistance"},
                      NumberCase{"Octal", "0o17", false, 0, "shadowDistance"},
                      NumberCase{"Yes", "yes", false, 0, "renderScale"},
                      NumberCase{"TooLarge", "1e400", false, 0, "shadowDistance"}),
    numberName);

// ---- the program -------------------------------------------------------------------------------

// A copy of the game's folder: links to the real files except `changed` (paths in the assets
// folder and their new text).
class ProgramDataFileTest : public ::testing::Test {
 protected:
  // The docs folder is linked in beside assets, where it is in the real game, so that links from
  // the assets to its pages still lead somewhere.
  void SetUp() override {
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("cranesim-gamecopy-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::create_directory_symlink(CRANESIM_SOURCE_DIR "/docs", dir_ / "docs");
  }
  // remove_all deletes the links themselves and does not follow them, so the real game folder
  // stays whole.
  void TearDown() override { fs::remove_all(dir_); }

  // Collects the folders above each changed file: "bindings/default.yaml" gives "bindings", and
  // "levels.yaml" gives none. These must be real folders in the copy, since a file written into a
  // linked one would land in the source tree.
  void copyGame(const std::vector<std::pair<std::string, std::string>>& changed) {
    std::set<std::string> dirs;
    for (auto& [rel, text] : changed)
      for (fs::path p = fs::path(rel).parent_path(); !p.empty(); p = p.parent_path())
        dirs.insert(p.string());
    mirror(CRANESIM_SOURCE_DIR "/assets", dir_ / "assets", "", dirs, changed);
  }

  // Runs the program in the copy; its exit status and what it printed.
  int run(const std::vector<std::string>& args, std::string& out) {
    // The program starts in the copy, so its relative assets path finds the copied folder and
    // shows up that way in its messages.
    ProgramRun r = runCranesim(args, {.dir = dir_.string()});
    out = std::move(r.output);
    return r.status;
  }

  // Finds the line in the shipped file, not in the changed copy, so the tests need no line numbers
  // of their own. It holds as long as the change adds no lines above. "?" matches no line number,
  // so a text that is not found fails the check.
  static std::string line(const std::string& file, const std::string& text) {
    std::ifstream in(CRANESIM_SOURCE_DIR "/assets/" + file);
    std::string l;
    for (int n = 1; std::getline(in, l); ++n)
      if (l.find(text) != std::string::npos) return std::to_string(n);
    return "?";
  }

  static std::string sourceText(const std::string& file) {
    std::ifstream in(CRANESIM_SOURCE_DIR "/assets/" + file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;

 private:
  // Walks the real folder and makes one of three things of each entry: a file with the new text, a
  // real folder to go on into, or a link. Since it goes by what is there, a path in changed that
  // the game does not have is not created.
  static void mirror(const fs::path& from, const fs::path& to, const std::string& rel,
                     const std::set<std::string>& dirs,
                     const std::vector<std::pair<std::string, std::string>>& changed) {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
      const std::string name = e.path().filename().string();
      // Kept relative to assets and joined with "/", to match the paths in changed and dirs.
      const std::string r = rel.empty() ? name : rel + "/" + name;
      bool written = false;
      for (auto& [path, text] : changed)
        if (path == r) {
          std::ofstream(to / name, std::ios::binary) << text;
          written = true;
        }
      if (written) continue;
      // A folder that holds a changed file somewhere below; all others are linked whole.
      if (dirs.count(r))
        mirror(e.path(), to / name, r, dirs, changed);
      else
        fs::create_symlink(e.path(), to / name);
    }
  }
};

// The script is named by its full path in the source tree, while the assets it plays on come from
// the copy.
const std::vector<std::string> kPlay = {"--headless", "--play",
                                        CRANESIM_SOURCE_DIR "/assets/plays/sample.yaml"};

// A headless run reads the gamepad and hotkey sections too, so a mistake there stops CI.
TEST_F(ProgramDataFileTest, AHeadlessRunRefusesABadGamepadSection) {
  std::string bindings = sourceText("bindings/default.yaml");
  const std::string from = "  deadzone: 0.2";
  // Stops the test if the shipped text has changed; the replace below needs a valid position.
  ASSERT_NE(bindings.find(from), std::string::npos);
  bindings.replace(bindings.find(from), from.size(), "  deadzone: .nan");
  copyGame({{"bindings/default.yaml", bindings}});
  std::string out;
  EXPECT_EQ(run(kPlay, out), 2) << out;
  // The line is looked up, but the column is fixed: "  deadzone: " is 12 characters, so the value
  // starts at 13.
  EXPECT_NE(out.find("assets/bindings/default.yaml:" + line("bindings/default.yaml", from) +
                     ":13: 'deadzone'"),
            std::string::npos)
      << out;
}

// A build list that fails names its own first cause and nothing of the files that depend on it.
TEST_F(ProgramDataFileTest, ABrokenBuildListIsReportedAloneAtItsLine) {
  copyGame({{"build.yaml", "&q\n: *q\n"}});
  std::string out;
  EXPECT_EQ(run(kPlay, out), 2) << out;
  // Found at position 0, so the error is the first thing the program prints.
  EXPECT_EQ(out.find("assets/build.yaml:1:1: an alias refers to a node that contains it\n"), 0u)
      << out;
  EXPECT_EQ(out.find("levels.yaml"), std::string::npos) << out;
}

TEST_F(ProgramDataFileTest, ALevelWithoutItsSceneIsReportedAtItsLine) {
  std::string levels = sourceText("levels.yaml");
  // One letter is dropped, so the level asks for a scene the build does not have. The comma keeps
  // the text from matching a longer scene name.
  const std::string from = "scene: serbest,";
  ASSERT_NE(levels.find(from), std::string::npos);
  levels.replace(levels.find(from), from.size(), "scene: serbst,");
  copyGame({{"levels.yaml", levels}});
  std::string out;
  EXPECT_EQ(run(kPlay, out), 2) << out;
  EXPECT_NE(out.find("assets/levels.yaml:" + line("levels.yaml", from) +
                     ":28: level \"serbest\": no scene named \"serbst\""),
            std::string::npos)
      << out;
}

// Level "1" played to its end while its progress cannot be written: the play fails, naming it.
TEST_F(ProgramDataFileTest, APlayWhoseProgressCannotBeSavedFails) {
  // Nothing is changed, so the assets folder is made of links alone.
  copyGame({});
  const fs::path data = dir_ / "data";
  // The progress file is replaced through a temporary file beside it; a folder there stops that.
  fs::create_directories(data / "levels.txt.tmp");
  std::string out;
  // Status 1 tells a play that ran and failed from one refused for its files, which ends with 2.
  EXPECT_EQ(run({"--headless", "--play", CRANESIM_SOURCE_DIR "/assets/plays/level-1.yaml",
                 "--data-dir", data.string()},
                out),
            1)
      << out;
  EXPECT_NE(out.find("a save failed: level progress file " + (data / "levels.txt").string() +
                     " not saved"),
            std::string::npos)
      << out;
  // The closing line of a good play must not appear, even though the level itself was played to
  // its end.
  EXPECT_EQ(out.find("every expectation held"), std::string::npos) << out;
}

TEST_F(ProgramDataFileTest, APlayWhoseSettingsCannotBeSavedFails) {
  copyGame({});
  const fs::path data = dir_ / "data";
  // The settings file gets the same obstacle: a folder under the name of its temporary file.
  fs::create_directories(data / "settings.txt.tmp");
  const std::string play = (dir_ / "play.yaml").string();
  std::ofstream(play) << "scene: Giris\nsettings: {volume: 0.5}\nsteps:\n  - frames: 2\n";
  std::string out;
  EXPECT_EQ(run({"--headless", "--play", play, "--data-dir", data.string()}, out), 1) << out;
  EXPECT_NE(out.find(play + ":4: a save failed: settings file"), std::string::npos) << out;
}

}  // namespace
