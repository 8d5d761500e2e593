// vantor-server: runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>

#include "server/Server.h"

namespace {

// Thousands of open connections need as many descriptors; the usual soft limit is 1024.
// Twice the connection limit leaves room for those being closed and for the database.
void raiseOpenFileLimit(unsigned connections) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  rlim_t wanted = 2 * static_cast<rlim_t>(connections);
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) wanted = limit.rlim_max;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return;
  rlim_t before = limit.rlim_cur;
  limit.rlim_cur = wanted;
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) wanted = before;
  if (wanted < connections + connections / 8 + 64)
    std::fprintf(stderr, "vantor-server: only %llu open files allowed; fewer connections can be held\n",
                 static_cast<unsigned long long>(wanted));
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  bool help = false;
  auto settings = vantor::server::parseArguments(argc, argv, error, help);
  if (help) {
    std::fputs(vantor::server::usage(), stdout);
    return 0;
  }
  if (!settings) {
    std::fprintf(stderr, "vantor-server: %s\n%s", error.c_str(), vantor::server::usage());
    return 2;
  }
  // Blocked before any thread starts, so only the sigwait below ever takes them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  raiseOpenFileLimit(settings->maxConnections);
  vantor::server::Server server(*settings);
  if (!server.start(error)) {
    std::fprintf(stderr, "vantor-server: %s\n", error.c_str());
    return 1;
  }
  bool v6 = settings->host.find(':') != std::string::npos;
  std::printf("vantor-server listening on http://%s%s%s:%d%s\n", v6 ? "[" : "", settings->host.c_str(), v6 ? "]" : "",
              server.port(),
              settings->testClock ? " (test clock)" : "");
  std::fflush(stdout);
  int received = 0;
  sigwait(&signals, &received);
  server.stop();
  return 0;
}
