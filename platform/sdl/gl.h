// OpenGL entry points for the window backend: OpenGL 3.3 core on a desktop (resolved by the
// system's GL library), OpenGL ES 3.0 (WebGL 2) in a browser.
#pragma once

#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// OpenGL ES clears depth with a float.
inline void glClearDepth(double depth) {
  glClearDepthf(static_cast<GLfloat>(depth));
}
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace engine::sdl {

// The GLSL version line the backend's shaders are written for, and the one the context takes.
inline constexpr const char* kGlslVersion = "#version 330 core";
#ifdef __EMSCRIPTEN__
inline constexpr const char* kContextGlslVersion = "#version 300 es";
#else
inline constexpr const char* kContextGlslVersion = kGlslVersion;
#endif

// A shader written for GLSL 3.30 core, as the context takes it: unchanged on a desktop, with the
// ES 3.00 version line and default precisions in a browser.
inline std::string shader_source(const char* src) {
#ifdef __EMSCRIPTEN__
  std::string s = src;
  const std::string version = kGlslVersion;
  if (s.compare(0, version.size(), version) == 0)
    s.replace(0, version.size(), "#version 300 es\nprecision highp float;\nprecision highp int;");
  return s;
#else
  return src;
#endif
}

}  // namespace engine::sdl
