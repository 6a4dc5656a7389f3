#pragma once

// Keeps what a run holds in memory (a password, a derived key, a sealed text's plaintext)
// inside the process: no core file is written at any signal, and no other process of the same
// user may attach to it with a debugger or read its memory through /proc. Only a process
// with the system's ptrace capability (root) still can. Called first thing in main() of both
// programs, before any secret is read.

// RLIMIT_CORE to 0 and the process made not dumpable. False when either was refused.
bool guardProcess();
