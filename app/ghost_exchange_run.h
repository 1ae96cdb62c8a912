// app/ghost_exchange_run.h — `--export-ghost` and `--import-ghost`: ghost files in and out of the data
// folder without starting a race.
#pragma once
#include "app/options.h"

namespace app {

/// Writes the ghost of the event named `options.exportGhost` to the exports folder and prints its
/// path; 1 when there is no such event or no ghost run to export.
[[nodiscard]] int runExportGhost(const Options& options);
/// Takes `options.importGhost` as an imported ghost of the layout it was driven on and prints where
/// it went; 1 with the reason when it is refused.
[[nodiscard]] int runImportGhost(const Options& options);

} // namespace app
