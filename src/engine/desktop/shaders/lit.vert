#version 330 core
// Variants (defined before this file): SHADOWS, LIGHTS, GROUND, MODEL.
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iEmission;
layout(location = 7) in vec4 iParams;
#if MODEL
layout(location = 8) in vec2 aUv;
layout(location = 9) in vec4 aTangent;
out vec2 vUv;
out vec3 vTangent;
flat out float vTangentSign;
#endif
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
// Per instance: not interpolated.
flat out vec4 vColor;
flat out vec3 vEmission;
flat out vec4 vParams;
#if SHADOWS
out vec4 vShadowPos;
#endif

vec3 toWorldDir(vec3 d) { return vec3(dot(iRow0.xyz, d), dot(iRow1.xyz, d), dot(iRow2.xyz, d)); }

void main() {
#if MODEL
  vec4 p = vec4(aPos.xyz, 1.0);
#else
  // A primitive's w tags the capsule's halves, pulled apart by the instance's stretch.
  vec4 p = vec4(aPos.xyz + vec3(0.0, aPos.w * iEmission.w, 0.0), 1.0);
#endif
  vec3 w = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  // The inverse transpose of rotation * scale is the matrix divided by each axis' squared scale.
  vec3 s2 = iRow0.xyz * iRow0.xyz + iRow1.xyz * iRow1.xyz + iRow2.xyz * iRow2.xyz;
  vec3 n = normalize(toWorldDir(aNormal / max(s2, vec3(1e-8))));
  vWorld = w;
  vNormal = n;
  vColor = iColor;
  vEmission = iEmission.rgb;
  vParams = iParams;
#if MODEL
  vUv = aUv;
  vTangent = normalize(toWorldDir(aTangent.xyz));
  vTangentSign = aTangent.w;
#endif
#if SHADOWS
  vShadowPos = uShadowMatrix * vec4(w + n * uShadowNormalOffset, 1.0);
#endif
  gl_Position = uViewProj * vec4(w, 1.0);
}
