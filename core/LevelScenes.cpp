// Reflected fields of the per-level scene lists.
#include "core/LevelScenes.h"

#include "platform/reflect.h"

namespace Morvik {

// Reports the fields ScenesToLoad and ShowOnArrival to reflection under their member names; the
// description is built on the first call and the same object returned afterwards.
const engine::TypeInfo& LevelScenes::static_type() {
  static const engine::TypeInfo t = engine::TypeBuilder<LevelScenes>("LevelScenes")
                                        .field("ScenesToLoad", &LevelScenes::ScenesToLoad)
                                        .field("ShowOnArrival", &LevelScenes::ShowOnArrival)
                                        .build();
  return t;
}

}  // namespace Morvik
