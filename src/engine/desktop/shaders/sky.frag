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
  return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2));
}

void main() {
  vec3 d = normalize(vDir);
  vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, pow(d.y, 0.3))
                      : mix(uHorizon, uBelow, clamp(-d.y * 4.0, 0.0, 1.0));
  float cs = max(dot(d, uSunDir), 0.0);
  vec3 sun = uSunColor / max(max(uSunColor.r, uSunColor.g), max(uSunColor.b, 1e-3));
  c += sun * (pow(cs, 24.0) * 0.06 + pow(cs, 300.0) * 0.4);
  c += sun * smoothstep(0.99965, 0.99985, cs) * 12.0 * step(-0.02, d.y);
  fragColor = vec4(display(c), 1.0);
}
