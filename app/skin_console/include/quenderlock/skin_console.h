#pragma once

class QWidget;
class skin_console_window;

// F5 on the main window while a skin is shown: opens the skin debug console (or brings the
// open one forward). While it is open the main window outlines the skin's boxes, shows both
// bars at 50 percent, and refuses to quit or to start a job.
void open_skin_console(QWidget* main_window);

// The console now open; null when there is none.
skin_console_window* current_skin_console();
