#pragma once
// vantor-server: the game server and the announcement server in one. Tests and main()
// share this class; start() returns once the socket listens, requests run on event loops.
#include <memory>
#include <string>

#include "server/Options.h"

namespace vantor::server {

class Server {
public:
  explicit Server(Settings settings);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the database, binds (port 0 picks a free one) and starts answering; once per object.
  bool start(std::string& error);
  int port() const;
  void stop();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantor::server
