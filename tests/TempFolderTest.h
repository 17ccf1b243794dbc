// A test fixture with a folder of its own, removed afterwards, and the file
// helpers the file-level tests share.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TestFolder.h"

namespace mirelto::testing {

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = FreshTestFolder(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes the bytes to a file of the folder; gives its path.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path dir_;
};

}  // namespace mirelto::testing
