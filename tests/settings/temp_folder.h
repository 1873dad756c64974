#pragma once

#include <filesystem>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "scratch_folder.h"

// A fresh folder for one test, removed afterwards; read_text and write_text for its files.
class temp_folder_test : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return (scratch_ / name).string(); }
    long entries_in_folder() const {
        return std::distance(std::filesystem::directory_iterator(scratch_.path()),
                             std::filesystem::directory_iterator());
    }

    scratch_folder scratch_;
};
