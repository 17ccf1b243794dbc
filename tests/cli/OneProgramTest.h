// A fresh test folder holding one program, P.NC, with mirelto-cli run in it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CliRunner.h"
#include "TestFolder.h"

namespace mirelto::testing {

// Gives each test a folder holding one program. The constructor only keeps the folder's name and
// the program's text; SetUp creates both on disk, so dir_ and input_ are empty paths before it
// runs, and TearDown removes the whole folder.
class OneProgramTest : public ::testing::Test {
protected:
    OneProgramTest(std::string folder, std::string program)
        : folder_(std::move(folder)), program_(std::move(program)) {}

    void SetUp() override {
        dir_ = FreshTestFolder(folder_);
        input_ = dir_ / "P.NC";
        WriteFile(input_, program_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    CliRun Cli(const std::vector<std::string>& args) { return RunCli(dir_, args); }

    std::string folder_, program_;
    std::filesystem::path dir_, input_;
};

}  // namespace mirelto::testing
