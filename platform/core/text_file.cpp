#include "platform/core/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fs {

namespace {
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

bool ReadFileCapped(const std::string& path, std::string& out, std::string& error, std::size_t maxBytes) {
    const std::string tooLarge = path + ": is larger than " + std::to_string(maxBytes) + " bytes";
    // O_NONBLOCK so opening a FIFO with no writer returns at once instead of waiting for one.
    Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        error = path + ": cannot be read";
        return false;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": is not a regular file";
        return false;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = tooLarge;
        return false;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": cannot be read (" + std::strerror(errno) + ")";
            return false;
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = tooLarge;
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    out = std::move(bytes);
    return true;
}

bool ReadTextFile(const std::string& path, std::string& out, std::string& error) {
    return ReadFileCapped(path, out, error, kMaxTextFileBytes);
}

}  // namespace fs
