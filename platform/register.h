// Registers the engine's own component and record types with the type registry.
#pragma once

namespace engine {
void register_engine_types();
}
