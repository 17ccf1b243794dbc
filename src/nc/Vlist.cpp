// The value lists are small enough to live in their header, where the
// per-line path can inline them.
#include "nc/Vlist.h"
