#pragma once

class QWidget;

// A balloon at the centre of control with the string-table texts (title_id 0: no title); nothing
// when control is null.
void show_balloon_message(QWidget* control, int text_id, int title_id);
