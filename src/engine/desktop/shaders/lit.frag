#version 330 core
// Metallic-roughness shading in linear light: a sun with one shadow map, point and spot lights,
// a sky-and-ground ambient, distance fog, then tone mapping and the display's gamma. The
// software renderer runs every line for every pixel, branches or not: what a draw does not need
// is compiled out (SHADOWS, LIGHTS, GROUND for planes, MODEL for textured models).
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec3 vEmission;
flat in vec4 vParams;  // roughness, ground surface + 1 (0: not ground), metallic
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uExposure;
out vec4 fragColor;
#if MODEL
in vec2 vUv;
in vec3 vTangent;
flat in float vTangentSign;
uniform sampler2D uBaseTex;
uniform sampler2D uNormalTex;
uniform bool uHasBase;
uniform bool uHasNormal;
#endif
#if SHADOWS
in vec4 vShadowPos;
uniform sampler2DShadow uShadowMap;
// Outside the map the border (depth 1) reads as lit.
float sunShadow() { return texture(uShadowMap, vShadowPos.xyz * 0.5 + 0.5); }
#else
float sunShadow() { return 1.0; }
#endif
#if LIGHTS
uniform int uLightCount;
uniform vec4 uLightPos[16];
uniform vec4 uLightColor[16];
uniform vec4 uLightDir[16];
#endif

const float PI = 3.14159265;

vec3 toLinear(vec3 c) { return c * c; }

vec3 display(vec3 c) {
  c *= uExposure;
  // A filmic curve: highlights roll off instead of clipping to white.
  c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
  // Gamma 2: a square root here, a square on the way in (toLinear), both cheap per pixel.
  return sqrt(clamp(c, 0.0, 1.0));
}

#if GROUND
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x),
             mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
// Per surface (grid, asphalt, concrete, gravel, grass): broad patches, fine grain, joint
// spacing in metres, joint darkness.
const vec4 kSurface[5] = vec4[5](vec4(0.00, 0.00, 1.0, 0.12), vec4(0.18, 0.22, 0.0, 0.0),
                                 vec4(0.10, 0.10, 4.0, 0.25), vec4(0.25, 0.45, 0.0, 0.0),
                                 vec4(0.35, 0.30, 0.0, 0.0));
float joints(vec2 xz, float spacing) {
  vec2 cell = xz / spacing;
  vec2 wdt = max(fwidth(cell), vec2(1e-4));
  vec2 f = abs(fract(cell - 0.5) - 0.5) / wdt;
  return 1.0 - min(min(f.x, f.y), 1.0);
}
vec3 groundColor(vec3 base, vec2 xz, int surface) {
  vec4 s = kSurface[surface];
  float broad = noise(xz * 0.35) - 0.5;
  float fine = noise(xz * 9.0) - 0.5;
  float shade = 1.0 + s.x * broad * 2.0 + s.y * fine * 2.0;
  float line = s.z > 0.0 ? joints(xz, s.z) * s.w : 0.0;
  return base * max(shade, 0.2) * (1.0 - line);
}
#endif

float pow5(float x) {
  float x2 = x * x;
  return x2 * x2 * x;
}

float specularTerm(float ndh, float ndv, float ndl, float a2, float k) {
  float d = ndh * ndh * (a2 - 1.0) + 1.0;
  float D = a2 / (PI * d * d);
  float G = (ndv / (ndv * (1.0 - k) + k)) * (ndl / (ndl * (1.0 - k) + k));
  return D * G / max(4.0 * ndv * ndl, 1e-4);
}

void main() {
  vec3 albedo = toLinear(vColor.rgb);
  float rough = vParams.x, metal = vParams.z;
  vec3 n = normalize(vNormal);
#if GROUND
  int surface = int(vParams.y + 0.5) - 1;
  albedo = groundColor(albedo, vWorld.xz, clamp(surface, 0, 4));
#endif
#if MODEL
  // Most parts have no image: a uniform branch skips the sampling the software renderer pays for.
  vec4 tex = vec4(1.0);
  if (uHasBase) tex = texture(uBaseTex, vUv);
  albedo *= tex.rgb;
  // A tangent along the normal (none made for this vertex) leaves the normal as it is.
  vec3 t = vTangent - n * dot(n, vTangent);
  float tl = dot(t, t);
  if (uHasNormal && tl > 1e-8) {
    t *= inversesqrt(tl);
    vec3 b = cross(n, t) * vTangentSign;
    vec3 tn = texture(uNormalTex, vUv).xyz * 2.0 - 1.0;
    n = normalize(t * tn.x + b * tn.y + n * tn.z);
  }
  float alpha = vColor.a * tex.a;
#else
  float alpha = vColor.a;
#endif
  vec3 v = normalize(uCameraPos - vWorld);
  float ndv = max(dot(n, v), 1e-3);
  vec3 f0 = mix(vec3(0.04), albedo, metal);
  vec3 diffuse = albedo * (1.0 - metal);
  float a = rough * rough, a2 = a * a, k = (rough + 1.0) * (rough + 1.0) / 8.0;
  // Light of the sky from above and of the ground from below; metal mirrors it.
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 r = reflect(-v, n);
  vec3 mirrored = mix(uGroundAmbient, uSkyAmbient * 1.4, clamp(r.y * 0.5 + 0.5, 0.0, 1.0));
  vec3 fresnelAmb = f0 + (max(vec3(1.0 - rough), f0) - f0) * pow5(1.0 - ndv);
  vec3 c = diffuse * ambient + fresnelAmb * mirrored * (1.0 - 0.6 * rough);
  float ndl = dot(n, uSunDir);
  if (ndl > 0.0) {
    vec3 h = normalize(uSunDir + v);
    float vdh = max(dot(v, h), 0.0);
    vec3 F = f0 + (1.0 - f0) * pow5(1.0 - vdh);
    float spec = specularTerm(max(dot(n, h), 0.0), ndv, ndl, a2, k);
    c += (diffuse * (1.0 - F) + F * spec * PI) * uSunColor * ndl * sunShadow();
  }
#if LIGHTS
  for (int i = 0; i < uLightCount; ++i) {
    vec3 d = uLightPos[i].xyz - vWorld;
    float ld = length(d);
    float range = uLightPos[i].w;
    if (ld >= range) continue;
    vec3 l = d / max(ld, 1e-4);
    // Bright near the lamp, smoothly nothing at its range.
    float x = ld / range;
    float att = (1.0 - x * x) * (1.0 - x * x) / (1.0 + 9.0 * x * x);
    if (uLightColor[i].w > 1.5)
      att *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.2), dot(-l, uLightDir[i].xyz));
    float nl = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float spec = specularTerm(max(dot(n, h), 0.0), ndv, max(nl, 1e-3), a2, k);
    c += (diffuse + f0 * spec * PI) * toLinear(uLightColor[i].rgb) * nl * att;
  }
#endif
  c += toLinear(vEmission) * 2.0;
  float fd = length(uCameraPos - vWorld) * uFogDensity;
  c = mix(uFogColor, c, exp(-fd * fd));
  fragColor = vec4(display(c), alpha);
}
