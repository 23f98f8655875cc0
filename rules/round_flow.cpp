#include "rules/round_flow.h"

namespace kirari {

// Stand-in until the round flow is built: the table stays as it is.
void runGameStep(RulesContext&) {}

}  // namespace kirari
