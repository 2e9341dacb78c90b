/*
 * Reads whole files into memory under a size cap, and finds where a number stands in JSON text.
 * ReadFileCapped opens the path, checks the open descriptor, then gives a duplicate of it to SDL
 * for reading; a path that does not exist is tried through SDL instead. Both routes end in
 * ReadAll, which closes the stream and fills the output only on success.
 */
#include "platform/core/text_file.hpp"

#include <SDL_rwops.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fs {

namespace {
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads everything `rw` holds, at most maxBytes (checked while reading, in case the file grows), and
// closes it.
bool ReadAll(SDL_RWops* rw, const std::string& path, std::string& out, std::string& error, std::size_t maxBytes) {
    const std::string tooLarge = path + ": is larger than " + std::to_string(maxBytes) + " bytes";
    const Sint64 size = SDL_RWsize(rw);
    // SDL gives a negative size when it cannot tell; the check inside the loop is then the one
    // that enforces the cap.
    if (size > 0 && static_cast<unsigned long long>(size) > maxBytes) {
        SDL_RWclose(rw);
        error = tooLarge;
        return false;
    }
    std::string bytes;
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        const std::size_t n = SDL_RWread(rw, buffer, 1, sizeof buffer);
        if (n == 0) break;
        if (bytes.size() + n > maxBytes) {
            SDL_RWclose(rw);
            error = tooLarge;
            return false;
        }
        bytes.append(buffer, n);
    }
    SDL_RWclose(rw);
    out = std::move(bytes);
    return true;
}

// A file only SDL can reach: on Android, relative paths name the APK's assets. Elsewhere it fails as
// the open did.
bool ReadThroughSdl(const std::string& path, std::string& out, std::string& error, std::size_t maxBytes) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        error = path + ": cannot be read";
        return false;
    }
    return ReadAll(rw, path, out, error, maxBytes);
}
}  // namespace

bool ReadFileCapped(const std::string& path, std::string& out, std::string& error, std::size_t maxBytes) {
    const std::string tooLarge = path + ": is larger than " + std::to_string(maxBytes) + " bytes";
    // O_NONBLOCK so opening a FIFO with no writer returns at once instead of waiting for one.
    Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        // Only a missing path is tried through SDL; another failure, such as no permission, is
        // final.
        if (errno == ENOENT) return ReadThroughSdl(path, out, error, maxBytes);
        error = path + ": cannot be read";
        return false;
    }
    struct stat st {};
    // Asking the descriptor rather than the path means the file checked is the file read, even if
    // the path is replaced meanwhile.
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
    // The checked descriptor is read through SDL's file abstraction, as every content read is.
    const int readFd = ::dup(file.fd);
    // Once fdopen succeeds the stream owns the duplicate, so it is closed by hand only on failure;
    // `file` still closes the original.
    FILE* stream = readFd >= 0 ? ::fdopen(readFd, "rb") : nullptr;
    if (!stream) {
        if (readFd >= 0) ::close(readFd);
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    // SDL_TRUE makes closing the SDL handle close the stream too. Without a handle, the stream is
    // still ours to close.
    SDL_RWops* rw = SDL_RWFromFP(stream, SDL_TRUE);
    if (!rw) {
        std::fclose(stream);
        error = path + ": cannot be read (" + SDL_GetError() + ")";
        return false;
    }
    return ReadAll(rw, path, out, error, maxBytes);
}

bool ReadTextFile(const std::string& path, std::string& out, std::string& error) {
    return ReadFileCapped(path, out, error, kMaxTextFileBytes);
}

std::size_t FindJsonNumber(const std::string& text, const std::string& literal) {
    // Neighbours that could belong to a number rule a match out: in {"12": 112, "a": 12} the
    // literal 12 is found at byte 17, not in the key or inside 112.
    const auto partOfNumber = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; };
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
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
