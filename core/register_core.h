// Registers the game core's components and profiles with the type registry.
#pragma once

namespace Morvik {
void register_core_types();
}  // namespace Morvik
