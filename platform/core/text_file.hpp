#pragma once
// Reads a whole file: data files, settings, scripts, fonts.
#include <cstddef>
#include <string>

namespace fs {

// The largest text file the game reads; its data files are a few kilobytes.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{16} << 20;

// Reads a regular file of at most maxBytes into `out`, through SDL's file abstraction: a path that is
// not on disk is looked up where SDL finds files of its own (an Android APK's assets). A FIFO, a device or a folder is refused without
// waiting on it, and so is a file larger than the cap (checked before reading and while reading, in case
// it grows). On failure `error` is one line starting with the path: "PATH: cannot be read" (missing, no permission),
// "PATH: is not a regular file", "PATH: is larger than N bytes".
bool ReadFileCapped(const std::string& path, std::string& out, std::string& error, std::size_t maxBytes);

// ReadFileCapped with the text cap.
bool ReadTextFile(const std::string& path, std::string& out, std::string& error);

// The byte at which a JSON number written as `literal` first stands in text (outside strings, as a
// whole token), or text.size() when it is not there: where a number too large for a double sits, as
// the JSON parser names the number but not its place.
std::size_t FindJsonNumber(const std::string& text, const std::string& literal);

}  // namespace fs
