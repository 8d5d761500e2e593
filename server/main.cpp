// vantor-server: runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <pthread.h>

#include "server/Server.h"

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
