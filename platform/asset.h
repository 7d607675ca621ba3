// Data assets: profiles and clips, loaded from the data folder, shared and read-mostly during play.
#pragma once

#include <string>

#include "platform/handle.h"

namespace engine {

struct TypeInfo;

class Asset : public Trackable {
 public:
  virtual const TypeInfo& type_info() const = 0;
  // Runs once the asset's fields and references are loaded.
  virtual void on_loaded() {}
  std::string asset_name;
  std::string asset_file;
};

}  // namespace engine
