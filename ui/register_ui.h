// Registration of the menu's reflected types.
#pragma once

namespace Morvik {
void register_ui_types();
}
