#pragma once
// A data file of the running test's own: CTest runs cases side by side, so each writes its own file,
// named after the test and the process, and removes it at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs::test {

class CaseFile {
public:
    explicit CaseFile(const std::string& prefix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->name()) + "-" + std::to_string(::getpid()) + ".json";
        for (char& c : name)
            if (c == '/') c = '_';
        path = (std::filesystem::temp_directory_path() / (prefix + name)).string();
    }
    ~CaseFile() { std::filesystem::remove(path); }
    CaseFile(const CaseFile&) = delete;
    CaseFile& operator=(const CaseFile&) = delete;

    const std::string& Write(const std::string& text) {
        std::ofstream(path) << text;
        return path;
    }

    std::string path;
};

}  // namespace fs::test
