#pragma once
// assets/levels.yaml: the levels of the game in the order the level-select screen shows them.
//
//   levels:
//     - {name: Level Select, scene: Level Selects}
//     - {name: "1", scene: goal-volume}
//     - {name: "2", scene: counted-zones, unlocked_by: "1"}
//
// Each level has a unique, non-empty name and a scene; `unlocked_by` names another level of the
// list whose completion opens this one (left out: always open); levels may not unlock each other
// round a loop. `listed: false` keeps a level off
// the level-select screen; it still loads by name and keeps its progress.
#include <string>
#include <vector>

#include "engine/loading/BuildSettings.h"
#include "engine/loading/LoadError.h"
#include "platform/levels.h"

// False with every problem in `errors` (FILE:LINE:COLUMN); `out` is only written on success.
// With `build`, a level whose scene that build list lacks is an error at its `scene:`.
bool loadLevelList(const std::string& file, std::vector<LevelInfo>& out, LoadErrors& errors,
                   const BuildSettings* build = nullptr);
// The same from text; `file` names it in messages.
bool parseLevelList(const std::string& text, const std::string& file, std::vector<LevelInfo>& out,
                    LoadErrors& errors, const BuildSettings* build = nullptr);
