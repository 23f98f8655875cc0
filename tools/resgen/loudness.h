// The loudness measure shared by the generator and the resource test: the
// K-weighting of broadcast loudness meters (a high shelf, then a high pass),
// mean square over both channels, without gating. Music is normalised with
// it, and the test checks the decoded pieces with it.
#pragma once

#include <vector>

namespace resgen {

double weightedLoudness(const std::vector<float>& left, const std::vector<float>& right, int rate);

}  // namespace resgen
