// The description passes 1 to 4: each describes nothing until its own implementation replaces it here.
#include "engine/passes.h"

namespace kv {

void CheckArchivesForReadme() {}

}  // namespace kv
