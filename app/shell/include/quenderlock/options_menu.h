#pragma once

class QPoint;
class QWidget;

// What a plain right-click on the main window offers until the Options window exists: its
// "&Create SFX" command, which opens "Quenderlock - Create SFX" over the window.
void show_options_menu(QWidget* window, const QPoint& global_pos);
