#include "game/a/a.h"
#include "game/b/b.h"
