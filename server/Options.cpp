#include "server/Options.h"

#include <string_view>

#include "server/Form.h"

namespace vantor::server {
namespace {

bool parseListen(std::string_view text, Settings& settings) {
  // The last colon divides, so "[::1]:8080" gives port 8080 and the host "[::1]", which loses its
  // brackets below. settings is written only once both parts have passed.
  std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view host = text.substr(0, colon);
  if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
  auto port = parseInt32(text.substr(colon + 1));
  if (host.empty() || !port || *port < 0 || *port > 65535) return false;
  settings.host = std::string(host);
  settings.port = *port;
  return true;
}

}  // namespace

std::optional<std::int32_t> parseUtcOffset(std::string_view text) {
  int sign = 1;
  if (text.starts_with('+') || text.starts_with('-')) {
    sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
  }
  std::string_view minutesText = "0";
  if (std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    minutesText = text.substr(colon + 1);
    text = text.substr(0, colon);
    if (minutesText.size() != 2) return std::nullopt;
  }
  // parseInt32 accepts a minus of its own, so a second sign as in "+-5" has to be stopped here.
  if (text.starts_with('-') || minutesText.starts_with('-')) return std::nullopt;
  auto hours = parseInt32(text);
  auto minutes = parseInt32(minutesText);
  // Bounding the hours before they are multiplied keeps the total from overflowing.
  if (!hours || !minutes || *hours > 14 || *minutes > 59) return std::nullopt;
  // "-3:30" becomes 3 * 60 + 30 = 210 and is returned as -210; the sign covers the minutes too, so
  // "-0:30" is -30. "14:30" passes the test of its parts but fails on its total of 870.
  std::int32_t total = *hours * 60 + *minutes;
  if (total > 14 * 60) return std::nullopt;
  return sign * total;
}

const char* usage() {
  return "usage: vantor-server [options]\n"
         "  --listen ADDR:PORT   where to listen (default 127.0.0.1:18765; port 0 picks a free one)\n"
         "  --db FILE            arena database (default vantor-arena.db)\n"
         "  --notice FILE        announcement text, UTF-8, simple HTML allowed (default: built-in welcome)\n"
         "  --assets DIR         game assets; fighter names from DIR/data/rolescript/nameA.json, nameB.json\n"
         "  --max-away MINUTES   cap on offline minutes per start-up sync, 0 to 10080 (default 1440)\n"
         "  --utc-offset H[:MM]  the server day's time zone (default +8)\n"
         "  --threads N          event-loop threads (default: one per core, 2 to 16)\n"
         "  --max-connections N  connections held at once, all clients together (default 4096)\n"
         "  --head-deadline S    seconds a client has to send its request line and headers (default 10)\n"
         "  --test-clock         tests only: POST /test/clock from loopback sets or advances the clock\n";
}

std::optional<Settings> parseArguments(int argc, const char* const* argv, std::string& error, bool& help) {
  Settings settings;
  help = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    bool hasValue = false;
    if (std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    auto bad = [&](std::string_view why) {
      error = std::string(arg) + ": " + std::string(why);
      return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
      help = true;
      return settings;
    }
    if (arg == "--test-clock") {
      if (hasValue) return bad("takes no value");
      settings.testClock = true;
      continue;
    }
    if (arg != "--listen" && arg != "--db" && arg != "--notice" && arg != "--assets" && arg != "--max-away" &&
        arg != "--utc-offset" && arg != "--threads" && arg != "--max-connections" && arg != "--head-deadline") {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    }
    if (!takeValue()) return bad("needs a value");
    if (arg == "--listen") {
      if (!parseListen(value, settings)) return bad("expected ADDR:PORT");
    } else if (arg == "--db" || arg == "--notice" || arg == "--assets") {
      if (value.empty()) return bad("needs a value");
      (arg == "--db" ? settings.dbPath : arg == "--notice" ? settings.noticeFile : settings.assetsDir) = value;
    } else if (arg == "--max-away") {
      auto minutes = parseInt32(value);
      if (!minutes || *minutes < 0 || *minutes > TimeRules::kMaxAwayLimit)
        return bad("expected whole minutes from 0 to " + std::to_string(TimeRules::kMaxAwayLimit) + " (one week)");
      settings.time.maxAwayMinutes = *minutes;
    } else if (arg == "--utc-offset") {
      auto offset = parseUtcOffset(value);
      if (!offset) return bad("expected [+|-]H[:MM] between -14 and +14");
      settings.time.utcOffsetMinutes = *offset;
    } else if (arg == "--max-connections") {
      auto connections = parseInt32(value);
      if (!connections || *connections < 1 || *connections > 100000) return bad("expected 1 to 100000");
      settings.maxConnections = static_cast<unsigned>(*connections);
    } else if (arg == "--head-deadline") {
      auto seconds = parseInt32(value);
      if (!seconds || *seconds < 1 || *seconds > 3600) return bad("expected whole seconds from 1 to 3600");
      settings.headDeadline = std::chrono::seconds(*seconds);
    } else {
      auto threads = parseInt32(value);
      if (!threads || *threads < 1 || *threads > 1024) return bad("expected 1 to 1024");
      settings.threads = *threads;
    }
  }
  return settings;
}

}  // namespace vantor::server
