#version 330 core
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uLight;
uniform float uExposure;
out vec4 fragColor;

vec3 display(vec3 c) {
  c *= uExposure;
  c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
  // Gamma 2: a square root here, a square on the way in (toLinear), both cheap per pixel.
  return sqrt(clamp(c, 0.0, 1.0));
}

void main() {
  float fd = length(uCameraPos - vWorld) * uFogDensity;
  vec3 c = vColor.rgb * vColor.rgb * uLight;
  fragColor = vec4(display(mix(uFogColor, c, exp(-fd * fd))), vColor.a);
}
