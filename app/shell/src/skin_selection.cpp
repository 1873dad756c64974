/*
 * Picks, builds and applies the window's skin, falling back to the classic window when a step
 * fails. load_selected_skin builds the configured skin before any window exists,
 * apply_selected_skin applies it once the window is there, and switch_skin does both for a running
 * window. Each failure shows a warning and leaves the global skin state cleared.
 */
#include "quenderlock/skin_selection.h"

#include <QWidget>

#include "program/globals_singleton.h"
#include "quenderlock/main_window.h"
#include "varn32/files.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"

namespace {

bool is_classic(const std::u16string& name)
{
    // An empty name counts as classic, so options with no skin name get the classic window.
    return name.empty() || name == classic_skin_name;
}

// The folder holding the skin's folder: the user's own first, then the shipped skins.
std::u16string base_folder_of(const program_paths& paths, const std::u16string& name)
{
    // Each skin sits in a folder of its own name: for example, "blue" gives "blue/blue.ini" under
    // the base folder.
    const std::u16string relative = name + u"/" + name + u".ini";
    if (!paths.user_skins_folder.empty() && file_or_dir_exists(paths.user_skins_folder + relative))
        return paths.user_skins_folder;
    return paths.skins_folder;
}

// A skin that cannot be used: the message, which skin it was, and what happens instead.
void report(QWidget* owner, const std::u16string& message, const std::u16string& skin_file, const std::u16string& key)
{
    QString text = to_qstring(message) + QStringLiteral("\n\n");
    // The skin file is added only when the message does not already name it.
    if (!text.contains(to_qstring(skin_file)))
        text += QStringLiteral("Skin file: %1\n").arg(to_qstring(skin_file));
    if (!key.empty())
        text += QStringLiteral("Key: %1\n").arg(to_qstring(key));
    text += QStringLiteral("The classic window is shown instead.");
    msgbox(owner, text, QString(), mb::ok | mb::icon_warning);
}

// Builds the named skin and loads its attributes into the global state; on failure reports
// it and leaves no skin built.
bool build_skin(QWidget* owner, const std::u16string& name)
{
    globals_singleton& g = globals();
    const std::u16string base = base_folder_of(g.paths, name);
    try {
        g.skin.build(base, name + u"/" + name + u".ini");
    } catch (const std::u16string& message) {
        report(owner, message, g.skin.skin_file(), std::u16string());
        g.skin_attributes.clear();
        return false;
    }
    const skin_message_sink sink = [owner, &g](const std::u16string& message, const std::u16string& key) {
        report(owner, message, g.skin.skin_file(), key);
    };
    if (!load_skin_attributes(g.skin, g.skin_attributes, sink)) {
        // Failed attributes also remove the built skin, so a failure leaves no skin built.
        g.skin.remove(nullptr);
        g.skin_attributes.clear();
        return false;
    }
    return true;
}

// The classic window: 130 x 130 with its frame, rectangular.
void make_classic(QWidget* window)
{
    globals_singleton& g = globals();
    g.skin.remove(window);
    g.skin_attributes.clear();
    g.skin_applied = false;
    // skin_name is reset as well, so after any failure the options name the classic window.
    g.options.skin_name = classic_skin_name;
    if (window) {
        window->clearMask();
        window->setFixedSize(main_window::window_edge, main_window::window_edge);
        window->update();
    }
}

bool apply_built_skin(QWidget* window)
{
    globals_singleton& g = globals();
    try {
        g.skin.apply(window);
    } catch (const std::u16string& message) {
        report(window, message, g.skin.skin_file(), std::u16string());
        make_classic(window);
        return false;
    }
    g.skin_applied = true;
    return true;
}

} // namespace

bool load_selected_skin()
{
    globals_singleton& g = globals();
    // A classic name skips building; a failed build falls through to make_classic with no window,
    // since none exists yet.
    if (!is_classic(g.options.skin_name) && build_skin(nullptr, g.options.skin_name))
        return true;
    make_classic(nullptr);
    return false;
}

void apply_selected_skin(QWidget* window)
{
    if (globals().skin.is_loaded())
        apply_built_skin(window);
}

std::vector<std::u16string> installed_skin_names()
{
    return skin_names(globals().skin_files);
}

bool switch_skin(QWidget* window, const std::u16string& name)
{
    globals_singleton& g = globals();
    // While the skin console is open the switch is refused and nothing changes.
    if (g.skin_console_open)
        return false;
    // The current skin is torn down first, so a classic name needs nothing more.
    make_classic(window);
    if (is_classic(name))
        return true;
    if (!build_skin(window, name)) {
        make_classic(window);
        return false;
    }
    if (!apply_built_skin(window))
        return false;
    // skin_name is set only after a successful apply, because make_classic overwrote it with the
    // classic name.
    g.options.skin_name = name;
    return true;
}
