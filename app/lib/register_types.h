// Registration of every reflected type of the engine and the game, in layer order.
#pragma once

namespace Morvik {
// What a program calls once at start-up, before it loads a scene.
void register_all_types();
}  // namespace Morvik
