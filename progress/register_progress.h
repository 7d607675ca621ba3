// Registers the statistics and achievements with the type registry.
#pragma once

namespace Morvik {
void register_progress_types();
}  // namespace Morvik
