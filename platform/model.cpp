// Reading model files: parts checked field by field, faults logged and mended.
#include "platform/model.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/json_documents.h"
#include "platform/log.h"

namespace engine {

namespace {

struct Reader {
  const std::string& file;
  Log& log;
  void fault(const std::string& field, const std::string& why) const {
    log.error(file + ": " + field + ": " + why);
  }
};

// Takes exactly seven characters and sets out only once all six digits have passed.
bool read_hex(const std::string& s, Color& out) {
  if (s.size() != 7 || s[0] != '#') return false;
  float c[3];
  for (int i = 0; i < 3; ++i) {
    int v = 0;
    for (int k = 1; k <= 2; ++k) {
      // Channel i has its digits at 1 + 2i and 2 + 2i. In "#ff8000" green is at 3 and 4: '8' then
      // '0' give 8 * 16 + 0 = 128, stored as 128 / 255, about 0.5.
      char ch = s[static_cast<size_t>(1 + i * 2 + k - 1)];
      int d = ch >= '0' && ch <= '9'   ? ch - '0'
              : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
              : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                       : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    c[i] = static_cast<float>(v) / 255.f;
  }
  out = {c[0], c[1], c[2], 1};
  return true;
}

// A colour as "#rrggbb", [r, g, b] from 0 to 1, or the name of an entry of the palette.
bool read_color(const Json& j, const std::map<std::string, Color>& palette, Color& out) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    // The palette is asked before the hex form, so an entry named like "#ff0000" would win over
    // the colour it spells.
    if (auto it = palette.find(s); it != palette.end()) {
      out = it->second;
      return true;
    }
    return read_hex(s, out);
  }
  if (j.is_array() && j.size() == 3) {
    float c[3];
    for (size_t i = 0; i < 3; ++i) {
      if (!j[i].is_number()) return false;
      c[i] = j[i].get<float>();
      // Tested before the clamp, which would pass a NaN through and turn an infinity into 0 or 1.
      if (!std::isfinite(c[i])) return false;
      c[i] = std::clamp(c[i], 0.f, 1.f);
    }
    out = {c[0], c[1], c[2], 1};
    return true;
  }
  return false;
}

// Writes out only when all three numbers are finite and within -1000 to 1000, so after a failed
// read the caller's value stands as it was.
bool read_vec3(const Json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  float v[3];
  for (size_t i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    v[i] = j[i].get<float>();
    if (!std::isfinite(v[i]) || std::fabs(v[i]) > 1000) return false;
  }
  out = {v[0], v[1], v[2]};
  return true;
}

// Returns false only when the entry is no object; any other fault is logged and the part is still
// kept, with that field at its default.
bool read_part(const Json& j, const std::string& at, const std::map<std::string, Color>& palette,
               const Reader& r, ModelPart& p) {
  if (!j.is_object()) {
    r.fault(at, "expected a part {\"shape\", \"at\", \"size\", \"color\"}; left out");
    return false;
  }
  if (auto it = j.find("shape"); it == j.end() || !it->is_string()) {
    r.fault(at + ".shape", "missing; expected box, sphere, cylinder or cone; drawn as a box");
  } else {
    const std::string& s = it->get_ref<const std::string&>();
    if (s == "box")
      p.shape = PartShape::Box;
    else if (s == "sphere")
      p.shape = PartShape::Sphere;
    else if (s == "cylinder")
      p.shape = PartShape::Cylinder;
    else if (s == "cone")
      p.shape = PartShape::Cone;
    else
      r.fault(at + ".shape", "'" + s + "' is not box, sphere, cylinder or cone; drawn as a box");
  }
  if (auto it = j.find("at"); it != j.end() && !read_vec3(*it, p.at))
    r.fault(at + ".at", "expected [x, y, z]; placed at the origin");
  if (auto it = j.find("size"); it == j.end()) {
    r.fault(at + ".size", "missing; expected [x, y, z]; drawn 1 x 1 x 1");
  } else if (!read_vec3(*it, p.size) || p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0) {
    r.fault(at + ".size", "expected three sizes above 0; drawn 1 x 1 x 1");
    // A size such as [1, 0, 2] reads well and is already stored when the test for sizes above 0
    // refuses it, so the default has to be put back.
    p.size = {1, 1, 1};
  }
  if (auto it = j.find("rotation"); it != j.end() && !read_vec3(*it, p.rotation)) {
    r.fault(at + ".rotation", "expected [x, y, z] in degrees; not turned");
    p.rotation = {};
  }
  if (auto it = j.find("color"); it == j.end()) {
    r.fault(at + ".color", "missing; drawn grey");
  } else if (!read_color(*it, palette, p.color)) {
    r.fault(at + ".color", "expected \"#rrggbb\", [r, g, b] or a name from \"colors\"; drawn grey");
    p.color = ModelPart{}.color;
  }
  if (auto it = j.find("swing"); it != j.end()) {
    // The type is checked first because get<float> throws on a string or a list.
    if (it->is_number() && std::isfinite(it->get<float>()))
      p.swing = std::clamp(it->get<float>(), -90.f, 90.f);
    else
      r.fault(at + ".swing", "expected degrees; the part stays still");
  }
  if (auto it = j.find("tint"); it != j.end()) {
    if (it->is_boolean())
      p.tint = it->get<bool>();
    else
      r.fault(at + ".tint", "expected true or false; not tinted");
  }
  return true;
}

// The highest top edge above y = 0, taking at as the part's centre: at.y = 2 with size.y = 3 gives
// 3.5. Rotation is not counted. When no part reaches above 0 the result is 1, so the height is
// never zero or negative.
float top_of(const ModelData& m) {
  float top = 0;
  for (const ModelPart& p : m.parts) top = std::max(top, p.at.y + p.size.y / 2);
  return top > 0 ? top : 1;
}

}  // namespace

ModelData ModelLibrary::stand_in() {
  ModelData m;
  ModelPart p;
  // Raised by half a unit, so that a block 1 high rests on y = 0 and its top meets the height set
  // below.
  p.at = {0, 0.5f, 0};
  m.parts.push_back(p);
  m.standIn = true;
  m.height = 1;
  return m;
}

ModelData ModelLibrary::parse(const Json& doc, const std::string& file, Log& log) {
  Reader r{file, log};
  if (!doc.is_object()) {
    r.fault("(document)", "expected {\"parts\": [...]}; a plain block is drawn instead");
    return stand_in();
  }
  // Filled before the parts are read, since they look their colour names up here.
  std::map<std::string, Color> palette;
  if (auto it = doc.find("colors"); it != doc.end()) {
    if (!it->is_object()) {
      r.fault("colors", "expected {\"name\": \"#rrggbb\", ...}; no names defined");
    } else {
      for (auto c = it->begin(); c != it->end(); ++c) {
        Color col;
        // An empty palette is passed, so an entry cannot be defined by the name of another.
        if (read_color(c.value(), {}, col))
          palette[c.key()] = col;
        else
          r.fault("colors." + c.key(), "expected \"#rrggbb\" or [r, g, b]; not defined");
      }
    }
  }
  ModelData m;
  auto parts = doc.find("parts");
  if (parts == doc.end() || !parts->is_array()) {
    r.fault("parts", "missing; expected a list of parts; a plain block is drawn instead");
    return stand_in();
  }
  for (size_t i = 0; i < parts->size(); ++i) {
    ModelPart p;
    // The index counts places in the file's list, so a message still points at the right entry
    // after an earlier one was left out.
    if (read_part((*parts)[i], "parts[" + std::to_string(i) + "]", palette, r, p))
      m.parts.push_back(p);
  }
  if (m.parts.empty()) {
    r.fault("parts", "holds no part; a plain block is drawn instead");
    return stand_in();
  }
  m.height = top_of(m);
  return m;
}

const ModelData& ModelLibrary::get(const std::string& name, Log& log) {
  if (auto it = models_.find(name); it != models_.end()) return it->second;
  // The name becomes part of a path, so an empty one, a dot name or one with a separator is
  // refused before any file is read.
  const bool plain = !name.empty() && name.find_first_of("/\\") == std::string::npos &&
                     name != "." && name != "..";
  const std::string file = "models/" + name + ".json";
  ModelData m;
  if (!plain) {
    log.error("Models:  -'" + name + "' is not a model name; a plain block is drawn instead");
    m = stand_in();
  } else {
    JsonDocuments::Result res = JsonDocuments::shared().read(dir_ + "/" + file);
    if (res.status == JsonDocuments::Status::Ok) {
      m = parse(*res.doc, file, log);
    } else {
      log.error(file + ": " +
                (res.status == JsonDocuments::Status::Unreadable ? "cannot be read"
                                                                 : "does not parse: " + res.why) +
                "; a plain block is drawn instead");
      m = stand_in();
    }
  }
  return models_.emplace(name, std::move(m)).first->second;
}

std::vector<std::string> ModelLibrary::names_in(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // With an error code, a folder that cannot be opened gives an empty range in place of an
  // exception, and so an empty list.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting makes the list the same on each run.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
