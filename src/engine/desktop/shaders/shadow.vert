#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 6) in vec4 iEmission;
uniform mat4 uViewProj;
void main() {
  // A model's positions have three components, so w reads 1 with a stretch of 0.
  vec4 p = vec4(aPos.xyz + vec3(0.0, aPos.w * iEmission.w, 0.0), 1.0);
  gl_Position = uViewProj * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
