// The page's inspector: an instance of the module that records the whole run on the
// virtual clock once and then answers the page's questions about it through the
// functions web_inspect_* (the steps and colours as JSON, the screen, its values and
// changed pixels after a step, a pixel's history, a picture's pixels).
#pragma once

#include "host/web/web_host.h"

namespace host {

// Loads the request's data and records the run; tells the page "inspecting" when the
// record is ready, or "failed" with the faults. Returns the program's exit status.
int run_inspect(const PlayRequest& request);

}  // namespace host
