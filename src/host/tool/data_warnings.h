// What check warns of: data that plays but will not look as its maker meant.
#pragma once

#include <string>
#include <vector>

#include "host/formats/result.h"
#include "machine/machine.h"

namespace host {

// Said as a fault is: the file as the user should see it, and plain words.
using DataWarning = Fault;

// What `check` counts as faults though the presentation would play it: a picture
// drawn whole that would run past the view (a background) or the screen (the scene 2
// panel), wrapping into the next rows.
std::vector<DataWarning> data_faults(const machine::Machine& machine);

// The warnings of the data loaded on the bound machine (and the texts it shows):
// a short font or blank glyphs that texts use, bytes past what a file's loader reads,
// frames that change nothing on screen, pixels other than colour 0 where scene 1's
// captions are drawn, backgrounds smaller than the view. Plays the presentation on the
// machine's virtual clock to find them.
std::vector<DataWarning> data_warnings(const machine::Machine& machine);

}  // namespace host
