#pragma once
// The interface's vector icons, drawn by code: each is a list of triangles in a square from -1
// to 1 (y up) that the interface renderer fits into an image's rectangle.
#include <string>
#include <string_view>
#include <vector>

#include "core/Vec2.h"

namespace icons {
// Every icon name an Image may give.
const std::vector<std::string>& names();
// Appends the icon's triangles (three points each); false for an unknown name.
bool triangles(std::string_view name, std::vector<Vec2>& out);
}  // namespace icons
