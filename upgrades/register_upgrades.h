// Registers the upgrade subsystem's components and profiles with the type registry.
#pragma once

namespace Morvik {
void register_upgrade_types();
}
