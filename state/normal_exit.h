// The normal exit path: how the module ends its host process on a fatal
// failure.
#pragma once

// Runs the exit handlers registered with the standard library, the most
// recently registered first (the host's among them; the module registers
// none), flushes and closes the standard streams and ends the whole process
// with `status`. Does not return.
[[noreturn]] void end_process(int status);
