#pragma once
#include <string>
#include <utility>
#include <vector>

// The command line of the `vantor` binary.
struct RunnerOptions {
    bool headless = false;
    bool render = true;        // headless runs draw offscreen so screenshots work; --no-render skips it
    std::string scriptFile;    // empty: standard input
    float screenWidth = 1080, screenHeight = 2340;
    std::string language;      // empty: the environment's
    std::string dataDir;
    bool hasSeed = false;
    unsigned seed = 0;
    std::vector<std::pair<std::string, std::string>> host;  // --host KEY=VALUE, in order

    // Answers false with a message for anything it does not understand.
    static bool parse(int argc, char** argv, RunnerOptions& out, std::string& error);
    static const char* usage();
};
