// Low-poly models described in data: parts (blocks, balls, columns, cones) with places, sizes,
// turns and colours, read from models/NAME.json once and kept by name.
//
//   {"parts": [{"shape": "box", "at": [0, 0.5, 0], "size": [0.6, 0.5, 1.2],
//               "rotation": [0, 0, 0], "color": "#e8892a", "swing": 20, "tint": false}]}
//
// `at` is the part's centre in the model's space (y up, +z ahead), `size` its full extents,
// `rotation` Euler degrees as scene objects use them. `swing` (degrees) turns a part about its top
// edge while the model walks (legs, wings, tails; the sign says which way it starts); a part with
// `tint` takes the colour of the one drawn (visitors' shirts) multiplied by its own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/reflect.h"

namespace engine {

class Log;

enum class PartShape { Box, Sphere, Cylinder, Cone };

struct ModelPart {
  PartShape shape = PartShape::Box;
  Vec3 at;
  Vec3 size{1, 1, 1};
  Vec3 rotation;
  Color color{0.7f, 0.7f, 0.7f, 1};
  float swing = 0;
  bool tint = false;
};

struct ModelData {
  std::vector<ModelPart> parts;
  bool standIn = false;  // the file was missing or held no usable part: a plain block
  float height = 1;      // top of the highest part, for shadows and labels
};

class ModelLibrary {
 public:
  // Models are read from models/ under `dir`, the data folder.
  explicit ModelLibrary(std::string dir) : dir_(std::move(dir)) {}
  const std::string& dir() const { return dir_; }

  // The model named `name`, read on first use. A missing or broken file is logged to `log` once,
  // naming the file and the field, and the plain stand-in (or the parts that could be read) is
  // returned.
  const ModelData& get(const std::string& name, Log& log);
  size_t loaded() const { return models_.size(); }

  // Reads a model document; every fault is logged as "FILE: FIELD: WHY" and mended.
  static ModelData parse(const Json& doc, const std::string& file, Log& log);
  static ModelData stand_in();
  // The model names a folder holds (the stems of its .json files), sorted.
  static std::vector<std::string> names_in(const std::string& dir);

 private:
  std::string dir_;
  std::map<std::string, ModelData, std::less<>> models_;
};

}  // namespace engine
