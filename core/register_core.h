// Registers the game core's components and profiles with the type registry.
#pragma once

namespace Morvik {
void register_core_types();
// Every type of the game and of the engine; what a program calls once at start-up.
void register_all_types();
}  // namespace Morvik
