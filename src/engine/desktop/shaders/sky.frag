#version 330 core
// The sky in linear light: a gradient from the horizon's haze to the zenith, the sun's disc and
// glow where the scene's sun stands (the shadows fall away from it), and the ground's haze
// below the horizon. Tone mapped like everything else.
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uExposure;
out vec4 fragColor;

vec3 display(vec3 c) {
  c *= uExposure;
  c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
  // Gamma 2: a square root here, a square on the way in (toLinear), both cheap per pixel.
  return sqrt(clamp(c, 0.0, 1.0));
}

void main() {
  vec3 d = normalize(vDir);
  vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(sqrt(max(d.y, 0.0))))
                      : mix(uHorizon, uBelow, clamp(-d.y * 4.0, 0.0, 1.0));
  float cs = max(dot(d, uSunDir), 0.0);
  // Powers by squaring: the software renderer pays dearly for pow().
  float c2 = cs * cs, c4 = c2 * c2, c8 = c4 * c4, c16 = c8 * c8, c32 = c16 * c16;
  float c64 = c32 * c32, c256 = c64 * c64 * c64 * c64;
  vec3 sun = uSunColor / max(max(uSunColor.r, uSunColor.g), max(uSunColor.b, 1e-3));
  c += sun * (c16 * c8 * 0.06 + c256 * 0.4);
  c += sun * smoothstep(0.99965, 0.99985, cs) * 12.0 * step(-0.02, d.y);
  fragColor = vec4(display(c), 1.0);
}
