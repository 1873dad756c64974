#pragma once

// How the program or the desktop session ends; the encrypt-on-exit list runs its folders by it.
// The numbers are the ones the data file and the end-action requests use.
enum class session_end_kind : int { quit = 1, log_off = 2, shut_down = 3 };
