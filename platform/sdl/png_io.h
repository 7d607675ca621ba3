// Reading and writing RGBA PNG files (sprites in, screenshots out).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::sdl {

// Reads any PNG as 8-bit RGBA, rows top to bottom. False with the reason in `why`.
bool read_png(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
              std::string& why);
// Writes 8-bit RGBA rows; `bottom_up` when the first row is the image's bottom (GL read-back).
bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
               bool bottom_up, std::string& why);

}  // namespace engine::sdl
