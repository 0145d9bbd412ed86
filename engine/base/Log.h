#pragma once
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// printf-style log line to standard error (and to any sink a test installs).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLevel(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A test can watch log lines; returns the previous sink. An empty sink restores standard error only.
using LogSink = std::function<void(LogLevel, const std::string&)>;
LogSink setLogSink(LogSink sink);

// Whether lines go to standard error (on by default); a fuzzer turns it off for its millions of
// malformed inputs.
void setLogEcho(bool on);

}  // namespace engine
