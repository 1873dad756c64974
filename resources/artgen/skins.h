#pragma once

#include <QString>

// Draws the shipped skins: for each, <folder>/<name>/<name>.bmp (the look and, through its
// transparent colour, the window's shape) and <name>.ini with the bitmap's name, its
// transparent colour and the places of the title, the status text and the two bars, all taken
// from the same layout the bitmap is drawn around. False when a file cannot be written.
bool draw_skins(const QString& folder);
