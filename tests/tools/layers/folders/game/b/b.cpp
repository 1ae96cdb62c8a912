#include "game/b/b.h"
#include "game/a/a.h"
