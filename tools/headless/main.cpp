/*
 * Command-line entry that turns the flags into Options, picks the script's source and returns the
 * driver's exit code.
 */
#include <fstream>
#include <iostream>

#include "tools/headless/Driver.h"

int main(int argc, char** argv) {
    headless::Options opt;
    std::string error;
    if (!headless::parseArgs(argc, argv, opt, error)) {
        std::cerr << "vantor-headless: " << error << "\n"
                  << "usage: vantor-headless [--save DIR] [--game-server URL] [--notice-server URL] [--assets DIR]"
                     " [--size WxH] [--seed N] [--script FILE|-]\n";
        return 2;
    }
    // A dash, the default, reads the script from standard input.
    if (opt.scriptPath == "-") return headless::run(opt, std::cin, std::cout, std::cerr);
    // Opened before the game starts, so an unreadable script ends with code 2.
    std::ifstream in(opt.scriptPath);
    if (!in) {
        std::cerr << "vantor-headless: cannot read script " << opt.scriptPath << "\n";
        return 2;
    }
    return headless::run(opt, in, std::cout, std::cerr);
}
