#pragma once
// The game against a real vantor-server on a free loopback port: the store in
// memory, requests completing within the frame that sent them, the transcript kept.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/Server.h"
#include "support/FreshGame.h"

namespace vantor::testing {

// A vantor-server for a case: a free loopback port, its database in `dir`, two threads.
vantor::server::Settings serverSettings(const std::filesystem::path& dir);

class GameServerTest : public FreshGame {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the server's test clock (Unix seconds).
    void setServerClock(long long unixSeconds);
    void advanceServerClock(long long seconds);
    // The time endpoint of the running server.
    std::string timeUrl() const;
    // Transcript lines containing `text`.
    int count(const std::string& text) const;
    bool saw(const std::string& text) const { return count(text) > 0; }

    std::unique_ptr<vantor::server::Server> server;
    std::filesystem::path dir;
    std::vector<std::string> transcript;
};

}  // namespace vantor::testing
