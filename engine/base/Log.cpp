/*
 * Formats printf-style messages and hands each finished line to standard error and to an optional
 * sink, both controlled by file-wide state. The two public log functions only gather their
 * arguments; emit() does the work.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
LogSink g_sink;
bool g_echo = true;

void emit(LogLevel level, const char* format, va_list args) {
    va_list copy;
    // Measuring the length uses up a va_list, so that pass runs on a copy and args stays fresh for
    // the pass that writes.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return;
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    std::string line(buf.data(), static_cast<size_t>(n));
    static const char* names[] = {"debug", "info", "warning", "error"};
    if (g_echo) std::fprintf(stderr, "[vantor %s] %s\n", names[static_cast<int>(level)], line.c_str());
    if (g_sink) g_sink(level, line);
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Info, format, args);
    va_end(args);
}

void logLevel(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(level, format, args);
    va_end(args);
}

void setLogEcho(bool on) { g_echo = on; }

LogSink setLogSink(LogSink sink) {
    // Moved out before the new sink goes in, so the caller can put the old one back later.
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

}  // namespace engine
