#pragma once

namespace core::utils {

// Builds the program's process-wide values in their fixed order, then marks them all built. A
// value whose builder needs another builds that one first, so the order only decides which fault
// is met first. Any fault stops the process. Meant to run once, before main.
void run_startup_sequence();

// Whether run_startup_sequence has finished.
bool startup_values_built();

} // namespace core::utils
