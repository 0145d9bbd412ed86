/*
 * Swaps the engine's log sink for one that stores lines for substring queries, until destruction
 * puts the former sink back.
 */
#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

// Collects the engine's log lines while it lives, so a test can check that bad input was reported.
class LogCapture {
public:
    LogCapture() {
        // The former sink gets no lines meanwhile; nested captures must end in reverse order.
        previous_ = engine::setLogSink([this](engine::LogLevel, const std::string& line) { lines_.push_back(line); });
    }
    // The sink holds this object's address, so the object must stay put.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { engine::setLogSink(std::move(previous_)); }

    bool contains(const std::string& part) const { return count(part) > 0; }
    bool has(const std::string& part) const { return contains(part); }
    // Counts lines, not occurrences: "ab ab" adds one for "ab".
    size_t count(const std::string& part) const {
        return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    engine::LogSink previous_;
    std::vector<std::string> lines_;
};
