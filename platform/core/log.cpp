#include "platform/core/log.hpp"

#include <cstdio>

namespace fs {
namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
bool& Verbose() {
    static bool verbose = false;
    return verbose;
}
}  // namespace

void Log::Write(LogLevel level, const std::string& line) {
    if (auto& sink = CurrentSink()) {
        sink(level, line);
        return;
    }
    if (level == LogLevel::Info && !Verbose()) return;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetVerbose(bool verbose) { Verbose() = verbose; }

LogCapture::LogCapture() {
    previous_ = Log::SetSink([this](LogLevel level, const std::string& line) {
        text_ += line;
        text_ += '\n';
        ++counts_[static_cast<int>(level)];
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

int LogCapture::count(LogLevel level) const { return counts_[static_cast<int>(level)]; }

}  // namespace fs
