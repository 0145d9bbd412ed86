#pragma once
#include <string>
#include <utility>
#include <vector>

// The command line of the `vantor` binary.
struct RunnerOptions {
    bool headless = false;
    bool render = true;  // headless runs draw offscreen so screenshots work; --no-render skips it
    std::string scriptFile;  // empty: standard input
    float screenWidth = 1080, screenHeight = 2340;
    bool hasScreen = false;  // --screen was given (the window takes its shape)
    bool help = false;  // --help or -h: print the usage and stop
    std::string language;  // empty: the environment's
    std::string dataDir;
    bool hasSeed = false;
    unsigned seed = 0;
    std::vector<std::pair<std::string, std::string>> host;  // --host KEY=VALUE, in order

    // Answers false with a message for anything it does not understand.
    static bool parse(int argc, char** argv, RunnerOptions& out, std::string& error);
    static const char* usage();
    // The window's size in points for a screen of that shape: as large as fits a desktop display.
    static void windowPointsFor(float screenWidth, float screenHeight, int& width, int& height);
};
