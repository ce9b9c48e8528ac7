#include "presenter/timers.h"

// The interfaces have no code of their own; this file gives the library a body
// until the presenters join it.
