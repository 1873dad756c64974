#pragma once

// The program: start-up in its fixed order, the message loop, and the exit handler that
// releases the single-instance name and saves the settings once at process exit.
int run_quenderlock(int argc, char** argv);

// The exit handler (registered with the process-exit list; runs once).
void quenderlock_exit_handler();
