// Declarations of the keyed data files' fields and keys.
#include "shell/records.h"
