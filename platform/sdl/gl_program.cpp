// Shader compilation with the driver's messages kept.
#include "platform/sdl/gl_program.h"

#include "platform/sdl/gl.h"

namespace engine::sdl {

namespace {

// Compiles one vertex and one fragment shader, links them into a program and hands back its GL
// name, or 0 with the driver's log in `why`. Each failure deletes the objects made so far, so the
// caller has nothing to free.
unsigned compile(unsigned kind, const char* src, std::string& why) {
  GLuint s = glCreateShader(kind);
  const std::string text = shader_source(src);
  const char* text_ptr = text.c_str();
  glShaderSource(s, 1, &text_ptr, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    why = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

unsigned link_program(const char* vs, const char* fs, std::string& why) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, why);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, why);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader just flags it: GL keeps it until the program goes, so the program
  // owns both from here.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    why = std::string("shader program does not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace engine::sdl
