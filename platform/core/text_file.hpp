#pragma once
// Reads a whole file as text: data files, settings, scripts.
#include <string>

namespace fs {

// False with "PATH: cannot be read" in `error` when the file cannot be opened.
bool ReadTextFile(const std::string& path, std::string& out, std::string& error);

}  // namespace fs
