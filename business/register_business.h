// Registers the business subsystem's components and profiles with the type registry.
#pragma once

namespace Morvik {
void register_business_types();
}  // namespace Morvik
