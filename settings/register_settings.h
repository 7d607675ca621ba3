// Registers the settings subsystem's components with the type registry.
#pragma once

namespace Morvik {
void register_settings_types();
}  // namespace Morvik
