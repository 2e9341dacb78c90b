/*
 * Checks how a whole text file is read under a size cap, using a temporary directory that holds
 * one good file, a pipe and an oversized file, and is removed at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/text_file.hpp"

using namespace fs;
namespace stdfs = std::filesystem;

namespace {

TEST(ReadTextFile, ReadsARegularFileAndRefusesAnythingElseWithoutWaiting) {
    char pattern[] = "/tmp/flailstick-read-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string text = root + "/modes.json";
    const std::string fifo = root + "/fifo.json";
    const std::string huge = root + "/huge.json";
    std::ofstream(text, std::ios::binary) << "{\"a\": 1}";
    // A pipe with no writer blocks a plain open for reading, so a reader that did not look at the
    // file type first would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(huge, std::ios::binary).close();
    // One byte past the cap is the smallest size that must be refused.
    stdfs::resize_file(huge, kMaxTextFileBytes + 1);  // sparse: costs no disk

    struct Case {
        std::string path;
        std::string error;  // empty: read
    };
    const Case cases[] = {
        {text, ""},
        {fifo, fifo + ": is not a regular file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {root, root + ": is not a regular file"},
        {huge, huge + ": is larger than " + std::to_string(kMaxTextFileBytes) + " bytes"},
        {root + "/missing.json", root + "/missing.json: cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The marker text proves that a refused read leaves the caller's string as it was.
        std::string out = "untouched";
        std::string error;
        EXPECT_EQ(ReadTextFile(c.path, out, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(out, c.error.empty() ? "{\"a\": 1}" : "untouched");
    }

    // The cap also holds for a caller's own limit, counted in bytes.
    std::string out;
    std::string error;
    // The text is 8 bytes long: a limit of 7 refuses it, while a limit equal to its size still
    // lets it through.
    EXPECT_FALSE(ReadFileCapped(text, out, error, 7));
    EXPECT_TRUE(ReadFileCapped(text, out, error, 8)) << error;
    stdfs::remove_all(root);
}

}  // namespace
