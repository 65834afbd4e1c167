// Our own font, built in, for the labels of the tool's images.
#pragma once

#include "host/common/overlay_text.h"

namespace host {

OverlayFont label_font();

}  // namespace host
