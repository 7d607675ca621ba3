// Compiling and linking the window backend's shader programs.
#pragma once

#include <string>

namespace engine::sdl {

// The linked program, or 0 with the compiler's or linker's reason in `why`.
unsigned link_program(const char* vertex_src, const char* fragment_src, std::string& why);

}  // namespace engine::sdl
