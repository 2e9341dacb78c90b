/*
 * Sends each log line either to the installed sink or, when there is none, to stderr. The sink and
 * the verbose flag are process-wide and have no lock. LogCapture works by swapping itself in as
 * the sink and putting the earlier one back when it is destroyed.
 */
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

std::string OneLine(std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and get escaped; as
        // unsigned they pass through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) out += ch;
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void Log::Write(LogLevel level, const std::string& line) {
    // A sink receives Info lines even when not verbose, and without the level prefix.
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
    // The sink holds this object's address, so nested captures must end in reverse order of
    // creation.
    previous_ = Log::SetSink([this](LogLevel level, const std::string& line) {
        text_ += line;
        text_ += '\n';
        // The level is the index, so counts_ needs one slot for each LogLevel value.
        ++counts_[static_cast<int>(level)];
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

int LogCapture::count(LogLevel level) const { return counts_[static_cast<int>(level)]; }

}  // namespace fs
