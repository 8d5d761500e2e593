/*
 * Prepares a folder and settings before each test but leaves launching to the test, which calls
 * start() once its settings are right. Requests need a running server, and postJson, readSlot and
 * allSlots all go through post(). A restart() keeps the folder, so a test can see what the
 * database preserved.
 */
#pragma once
// A vantor-server in this process on a free loopback port, with its own database folder.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/Server.h"
#include "support/TempFolder.h"

namespace vantor::server::testing {

class ServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = vantor::testing::makeTempFolder("vantor-server");
    ASSERT_FALSE(dir.empty());
    // Port 0 lets the system choose, so the number must be asked from the server after each start.
    settings.port = 0;
    settings.dbPath = (dir / "arena.db").string();
    settings.testClock = true;
  }

  void TearDown() override {
    // The server goes first, so that it no longer uses the database when the folder is deleted.
    server.reset();
    std::filesystem::remove_all(dir);
  }

  void start() {
    server = std::make_unique<Server>(settings);
    std::string error;
    // A failed assertion here leaves start() only; the calling test runs on.
    ASSERT_TRUE(server->start(error)) << error;
  }

  void restart() {
    server.reset();
    start();
  }

  httplib::Result post(const std::string& path, const std::string& form,
                       const char* type = "application/x-www-form-urlencoded") {
    httplib::Client client("127.0.0.1", server->port());
    return client.Post(path.c_str(), form, type);
  }

  httplib::Result post(const std::string& path, const httplib::Params& params) {
    httplib::Client client("127.0.0.1", server->port());
    return client.Post(path.c_str(), params);
  }

  // The JSON of a 200 answer; null (and a failure) otherwise.
  template <class Body>
  nlohmann::json postJson(const std::string& path, const Body& body) {
    auto res = post(path, body);
    if (!res) {
      ADD_FAILURE() << path << ": no answer";
      return nullptr;
    }
    EXPECT_EQ(res->status, 200) << path << ": " << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    // With exceptions off, a body that isn't JSON gives a discarded value instead of throwing.
    return nlohmann::json::parse(res->body, nullptr, false);
  }

  nlohmann::json readSlot(int slot) {
    return postJson("/game/namePK.php", httplib::Params{{"select", std::to_string(slot)}, {"VerName", "1"}});
  }

  std::vector<nlohmann::json> allSlots() {
    std::vector<nlohmann::json> slots;
    for (int slot = 1; slot <= 15; ++slot) slots.push_back(readSlot(slot));
    return slots;
  }

  std::filesystem::path dir;
  Settings settings;
  std::unique_ptr<Server> server;
};

}  // namespace vantor::server::testing
