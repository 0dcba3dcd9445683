#version 330 core
// A dome of directions around the eye at the far plane: drawn after the opaque meshes, only
// where nothing else is.
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform float uRadius;
out vec3 vDir;
void main() {
  vDir = aDir;
  gl_Position = (uViewProj * vec4(uCameraPos + aDir * uRadius, 1.0)).xyww;
}
