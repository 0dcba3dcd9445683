/*
 * Compiles a vertex and a fragment shader, links them into one program and hands back the driver's
 * log when a step fails. The program object is owned here and replaced only by a successful build.
 */
#include "engine/desktop/ShaderProgram.h"

#include <vector>

namespace {
GLuint compile(GLenum type, const std::string& src, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  GLint len = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  // At least one zeroed byte, so an empty log still reads as a terminated string.
  std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
  glGetShaderInfoLog(s, len, nullptr, log.data());
  error =
      std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
  glDeleteShader(s);
  return 0;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
  if (id_) glDeleteProgram(id_);
}

bool ShaderProgram::build(const char* name, const std::string& vertex, const std::string& fragment,
                          std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) {
    error = std::string(name) + " " + error;
    return false;
  }
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string(name) + " " + error;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; they go when the program does, so no path
  // below has to free them.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string(name) + " link: " + log;
    glDeleteProgram(p);
    return false;
  }
  // Swapped last: a failed rebuild leaves the former program usable.
  if (id_) glDeleteProgram(id_);
  id_ = p;
  return true;
}
