// PNG reading and writing with libpng's simplified interface.
#include "platform/sdl/png_io.h"

#include <png.h>

#include <cstring>

namespace engine::sdl {

// Moves whole images between PNG files and a tightly packed RGBA byte vector through libpng's
// png_image, which carries the size, pixel format and error text. Reading takes two steps, header
// then pixels, and writing one call. Both return false on failure, with the reason in `why`.
bool read_png(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
              std::string& why) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    why = path + ": " + img.message;
    return false;
  }
  // Set once the header is read: libpng then converts the file's own format, and PNG_IMAGE_SIZE
  // counts four bytes a pixel.
  img.format = PNG_FORMAT_RGBA;
  rgba.assign(PNG_IMAGE_SIZE(img), 0);
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
    why = path + ": " + img.message;
    png_image_free(&img);
    return false;
  }
  width = static_cast<int>(img.width);
  height = static_cast<int>(img.height);
  return true;
}

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
               bool bottom_up, std::string& why) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    why = "no image to write";
    return false;
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(width);
  img.height = static_cast<png_uint_32>(height);
  img.format = PNG_FORMAT_RGBA;
  // A negative stride tells libpng the first row in memory is the bottom one: width 100 gives
  // -400.
  const png_int_32 stride = bottom_up ? -width * 4 : width * 4;
  if (!png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), stride, nullptr)) {
    why = path + ": " + img.message;
    return false;
  }
  return true;
}

}  // namespace engine::sdl
