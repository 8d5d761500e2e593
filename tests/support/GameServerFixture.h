#pragma once
// The game against a real vantor-server on a free loopback port: the store in
// memory, requests completing within the frame that sent them, the transcript kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/Server.h"

namespace vantor::testing {

class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the server's test clock (Unix seconds).
    void setServerClock(long long unixSeconds);
    void advanceServerClock(long long seconds);
    // The time endpoint of the running server, or one where nothing listens.
    std::string timeUrl() const;
    static std::string deadUrl();
    void frames(int n);
    void frameUntil(const std::function<bool()>& done, int maxFrames = 3000);
    // Transcript lines containing `text`.
    int count(const std::string& text) const;
    bool saw(const std::string& text) const { return count(text) > 0; }

    std::unique_ptr<vantor::server::Server> server;
    std::filesystem::path dir;
    std::vector<std::string> transcript;
};

}  // namespace vantor::testing
