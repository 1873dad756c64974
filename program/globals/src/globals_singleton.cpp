#include "program/globals_singleton.h"

#include <QWidget>
#include <chrono>

#include "codec/job_file_list.h"
#include "program/bookmarks_file.h"
#include "program/password_buffer.h"
#include "varn32/paths.h"
#include "varn32/system.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/resources.h"
#include "varn32reg/default_application.h"

namespace {

globals_singleton* the_globals = nullptr;

constexpr int menu_bitmap_ids[] = {173, 174, 176, 177};

} // namespace

globals_singleton::globals_singleton()
{
    the_globals = this;
}

globals_singleton::~globals_singleton()
{
    if (the_globals == this)
        the_globals = nullptr;
}

globals_singleton& globals()
{
    return *the_globals;
}

bool globals_exist()
{
    return the_globals != nullptr;
}

QString globals_singleton::initialise(std::vector<QString>& notices)
{
    switch (find_program_paths(paths)) {
    case paths_result::no_program_folder:
        return QStringLiteral("Unable to locate path to the program!");
    case paths_result::no_data_folder:
        return QStringLiteral("Unable to locate the folder for the user's settings!");
    case paths_result::ok:
        break;
    }
    settings = settings_file(paths.settings_file);
    // Creates "Quenderlock/" in the per-user settings folder.
    create_directory(paths.settings_file);

    skin_files = scan_skin_files(paths.skins_folder);
    append_skin_files(paths.user_skins_folder, skin_files);

    // The settings are not read yet, so this buffer has the default memory kind; jobs and
    // dialogs allocate theirs with the kind in force when they run.
    options.password.Allocate(password_buffer_bytes, options.safebuffers_type);

    options.is_admin = is_admin();
    // The browser line names the desktop's https handler as xdg-mime gives it.
    system_information.set_default_handler_query(varn32reg::default_application);
    system_information.detect();

    // The system switches (page file, start at logon) are read by the system integration.

    for (int id : menu_bitmap_ids) {
        auto item = std::make_shared<quenderlock::_menu_item_bitmap>();
        item->resource = id;
        item->bitmap = load_bitmap(id);
        menu_item_bitmaps.push_back(std::move(item));
    }

    for (const std::u16string& message : load_bookmarks(paths.bookmarks_file, bookmarks))
        notices.push_back(to_qstring(message));
    return QString();
}

void globals_singleton::rebuild_file_list()
{
    const codec::file_list_flags flags =
        codec::rebuild_file_list(dropped_items, options.recurse, options.filter, job_file_list);
    decrypt_mode = flags.decrypt_mode;
    has_folders = flags.has_folders;
}

bool globals_singleton::start_batch(codec::event_sink& sink)
{
    codec::job_options batch;
    batch.hint = options.password_hint;
    batch.output_folder = options.output_folder;
    batch.obfuscate_names = options.obfuscate_names;
    batch.erase_originals = options.erase_originals;
    batch.overwrite = options.overwrite_existing;
    batch.safebuffers_type = options.safebuffers_type;
    batch.strong_format = options.strong_format;
    job_start_time = steady_seconds();
    return job.Start(batch, job_file_list, options.password, password_units(options.password), sink);
}

void globals_singleton::note_batch_complete()
{
    last_options.copy_from(options);
    if (job.written_algorithm() >= 0)
        options.algorithm = job.written_algorithm();
}

QPixmap globals_singleton::menu_item_bitmap(int resource) const
{
    for (const auto& item : menu_item_bitmaps)
        if (item->resource == resource)
            return item->bitmap;
    return QPixmap();
}

void globals_singleton::release_window_resources()
{
    menu_item_bitmaps.clear();
    // The skin's pixmap and the attributes' fonts belong to the window system too.
    skin.remove(nullptr);
    skin_attributes.clear();
    main_window.clear();
}
