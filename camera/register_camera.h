// Registration of the camera subsystem's reflected types.
#pragma once

namespace Morvik {
void register_camera_types();
}
