#pragma once
// One line per message on stderr. Tests can capture the lines to check that an error was reported.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace fs {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Write(LogLevel level, const std::string& line);

    template <typename... Args>
    static void Info(const Args&... args) { Write(LogLevel::Info, Join(args...)); }
    template <typename... Args>
    static void Warning(const Args&... args) { Write(LogLevel::Warning, Join(args...)); }
    template <typename... Args>
    static void Error(const Args&... args) { Write(LogLevel::Error, Join(args...)); }

    // Replaces the stderr writer (nullptr restores it). Returns the previous sink.
    static Sink SetSink(Sink sink);
    // Info lines are hidden unless verbose; warnings and errors always show.
    static void SetVerbose(bool verbose);

    template <typename... Args>
    static std::string Join(const Args&... args) {
        std::ostringstream out;
        (out << ... << args);
        return out.str();
    }
};

// The text with its line breaks and other control characters written as escapes (\n, \t, \x1b): a
// message that quotes what a file holds (a field's name, a value) stays one line.
std::string OneLine(std::string_view text);

// Collects every line written while it lives; restores the previous sink on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return text_; }
    int count(LogLevel level) const;
    bool contains(std::string_view needle) const { return text_.find(needle) != std::string::npos; }

private:
    Log::Sink previous_;
    std::string text_;
    int counts_[3] = {0, 0, 0};
};

}  // namespace fs
