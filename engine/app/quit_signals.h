// engine/app/quit_signals.h — SIGTERM (a desktop's logout) and SIGINT (Ctrl+C) end the game the way
// its own quit does: the handler only raises a flag, and the frame loop quits at the end of the frame.
#pragma once

namespace engine {

/// Installs the handlers for SIGTERM and SIGINT. A second signal of either kind ends the process at
/// once, for a game that no longer reaches the end of a frame.
void installQuitSignals();
/// The signal that asked the game to quit, or 0.
[[nodiscard]] int quitSignal();

} // namespace engine
