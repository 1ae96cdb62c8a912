#include "game/c/c.h"
#include "game/b/b.h"
