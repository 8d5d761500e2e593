#pragma once
// Everything the server can be told; main() fills it from the command line.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "server/TimeSync.h"

namespace vantor::server {

struct Settings {
  std::string host = "127.0.0.1";  // loopback unless told otherwise
  int port = 18765;                // the game's default build settings point here
  std::string dbPath = "vantor-arena.db";
  std::string noticeFile;  // empty: our built-in welcome
  std::string assetsDir;   // empty: built-in fighter names
  bool testClock = false;
  TimeRules time;
  int threads = 0;  // 0: chosen from the machine
  // Connections held at once, all clients together; main() raises the open-file limit to match.
  unsigned maxConnections = 4096;
  // From accept, or from the last answer on a kept-alive connection, to the end of the headers.
  std::chrono::milliseconds headDeadline{10'000};
};

// nullopt with error set for a bad command line; help is set for --help.
std::optional<Settings> parseArguments(int argc, const char* const* argv, std::string& error, bool& help);

// [+|-]H[:MM] in hours; nullopt outside -14:00..+14:00.
std::optional<std::int32_t> parseUtcOffset(std::string_view text);

const char* usage();

}  // namespace vantor::server
