#pragma once

#include <string>
#include <vector>

class QWidget;

// Choosing the skin the main window wears. The skin named N is "N/N.ini" in the user's own
// skins folder, else in the skins shipped with the program; the name "classic" (or none)
// means no skin.
//
// A skin that cannot be built, or whose attributes are missing or malformed, is reported in a
// message box naming the skin file, and the classic window is used instead: "SkinName" then
// reads "classic", so a broken skin never keeps the program from starting.

inline constexpr char16_t classic_skin_name[] = u"classic";

// Start-up: builds the skin "SkinName" names and loads its attributes. True when a skin is
// ready to be applied; otherwise "SkinName" is "classic".
bool load_selected_skin();
// Start-up, once the main window exists: gives it the skin built before (size and shape).
// Without one, or when applying fails, the window stays classic.
void apply_selected_skin(QWidget* window);

// The skins installed (shipped and the user's own), each name once, in the order found.
std::vector<std::u16string> installed_skin_names();
// Switches the main window to the skin named (or "classic") at run time, and makes it the
// "SkinName" setting. False when the skin could not be used (the window is then classic),
// or while the skin debug console is open (nothing changes).
bool switch_skin(QWidget* window, const std::u16string& name);
