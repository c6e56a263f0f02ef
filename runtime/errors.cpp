// The process-wide error state.
#include "runtime/errors.h"
