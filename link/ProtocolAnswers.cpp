// Reading the pager's answers and formatting commands with a variable part.
// (Filled in together with its tests.)
#include "link/Protocol.h"
