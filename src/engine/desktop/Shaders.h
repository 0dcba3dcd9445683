#pragma once
// The renderer's shaders, from the files in shaders/, built into the program.
namespace shaders {
extern const char* const kLitVert;
extern const char* const kLitFrag;
extern const char* const kShadowVert;
extern const char* const kShadowFrag;
extern const char* const kSkyVert;
extern const char* const kSkyFrag;
extern const char* const kLineVert;
extern const char* const kLineFrag;
}  // namespace shaders
