#pragma once
// The headless driver: the game on a virtual clock, driven by a script.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace headless {

struct Options {
    std::string saveDir;        // empty: a fresh temporary folder
    std::string gameServer;     // empty: the build setting
    std::string noticeServer;   // empty: the build setting
    int width = 540, height = 900;
    uint64_t seed = 1;
    std::string scriptPath = "-";
    std::string assetDir;       // empty: the build setting
};

// Parses argv; on a bad flag fills `error` and returns false.
bool parseArgs(int argc, char** argv, Options& opt, std::string& error);

// Runs the game and the script; returns the process exit code (0 ok, 1 a failed
// `until` or a bad script line, 2 bad usage).
int run(const Options& opt, std::istream& script, std::ostream& out, std::ostream& err);

}  // namespace headless
