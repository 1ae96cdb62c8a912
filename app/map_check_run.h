// app/map_check_run.h — `--check-maps`: every layout of every map raced headless, one line each.
#pragma once
#include "app/options.h"

namespace app {

/// Prints one line per layout and a summary; answers 0 when every layout finished, else 1.
int runMapCheck(const Options& options);

} // namespace app
