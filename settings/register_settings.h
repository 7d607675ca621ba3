// Registration of the settings' and audio's reflected types.
#pragma once

namespace Morvik {
void register_settings_types();
}
