// Writes an encrypt-on-exit list for the end-to-end runs, through the program's own data-file
// code: make_folder_list DATA_FILE PASSWORD_FILE END_TYPES FOLDER...
// END_TYPES is a comma list of "exit", "logoff" and "shutdown"; an argument "--as=END_TYPES"
// among the folders sets them for the folders after it. The password is the first line of
// PASSWORD_FILE, the same for every folder. Names stay readable (no obfuscation).
#include <fstream>
#include <iostream>
#include <string>

#include "program/encrypt_folders_file.h"
#include "varn32/strings.h"

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::cerr << "usage: make_folder_list DATA_FILE PASSWORD_FILE END_TYPES FOLDER...\n";
        return 2;
    }
    std::string password;
    std::ifstream password_file(argv[2]);
    std::getline(password_file, password);
    std::string types = argv[3];
    auto_folder_list list;
    for (int i = 4; i < argc; ++i) {
        if (const std::string argument = argv[i]; argument.rfind("--as=", 0) == 0) {
            types = argument.substr(5);
            continue;
        }
        auto item = new_auto_folder_item(mbstr_to_wstr2(argv[i]), 0);
        if (!item)
            return 1;
        item->set_password_text(mbstr_to_wstr2(password));
        item->obfuscate = false;
        item->run_on_exit = types.find("exit") != std::string::npos;
        item->run_on_logoff = types.find("logoff") != std::string::npos;
        item->run_on_shutdown = types.find("shutdown") != std::string::npos;
        list.push_back(item);
    }
    const encrypt_folders_save_result result = save_encrypt_folders(mbstr_to_wstr2(argv[1]), list);
    if (!result.saved) {
        std::cerr << "not saved\n";
        return 1;
    }
    return 0;
}
