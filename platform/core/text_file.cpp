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

std::size_t FindJsonNumber(const std::string& text, const std::string& literal) {
    const auto partOfNumber = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; };
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (!literal.empty() && (i == 0 || !partOfNumber(text[i - 1])) && text.compare(i, literal.size(), literal) == 0 &&
                   (i + literal.size() == text.size() || !partOfNumber(text[i + literal.size()]))) {
            return i;
        }
    }
    return text.size();
}

}  // namespace fs
