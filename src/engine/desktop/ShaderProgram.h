#pragma once
// A linked OpenGL program from vertex and fragment source (GLSL 330 core).
#include <epoxy/gl.h>

#include <string>

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // False with the compiler's or linker's message in `error`.
  bool build(const char* name, const std::string& vertex, const std::string& fragment,
             std::string& error);
  GLuint id() const { return id_; }
  void use() const { glUseProgram(id_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};
