#include "server/Server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/Arena.h"
#include "server/Clock.h"
#include "server/Form.h"
#include "server/Notice.h"
#include "server/TimeSync.h"

namespace vantor::server {
namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr std::size_t kMaxBodyBytes = 16 * 1024;
constexpr time_t kIoTimeoutSeconds = 5;

const char* const kGamePaths[] = {"/game/gameTime.php", "/game/namePK.php", "/game/gamePvP.php", "/test/clock"};
constexpr const char* kNoticePath = "/games/listGG/vantor.json";

void reply(httplib::Response& res, int status, std::string body) {
  res.status = status;
  res.set_content(std::move(body), kJson);
}

void reject(const httplib::Request& req, httplib::Response& res, int status, std::string_view reason) {
  // The reason names the field, never its value: names and bodies stay out of the log.
  std::fprintf(stderr, "vantor-server: %d %s: %.*s\n", status, req.path.c_str(), static_cast<int>(reason.size()),
               reason.data());
  reply(res, status, nlohmann::json{{"error", reason}}.dump());
}

std::optional<Form> formOf(const httplib::Request& req, const std::string& body, httplib::Response& res) {
  std::string type = req.get_header_value("Content-Type");
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
  if (!type.starts_with("application/x-www-form-urlencoded")) {
    reject(req, res, 400, "expected a form body (application/x-www-form-urlencoded)");
    return std::nullopt;
  }
  auto form = parseForm(body);
  if (!form) reject(req, res, 400, "malformed form body");
  return form;
}

bool fromLoopback(const std::string& address) {
  return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

const char* statusText(int status) {
  switch (status) {
    case 404: return "not found";
    case 405: return "method not allowed";
    case 413: return "request body too large";
    case 414: return "request line too long";
    default: return "bad request";
  }
}

int defaultThreads() {
  // Each kept-alive connection holds a thread while it lasts, so keep plenty.
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<int>(std::clamp(4u * cores, 16u, 128u));
}

}  // namespace

struct Server::Impl {
  explicit Impl(Settings s) : settings(std::move(s)), clock(settings.testClock) {}

  void routes();
  void timeSync(const httplib::Request& req, const Form& form, httplib::Response& res);
  void readSlot(const httplib::Request& req, const Form& form, httplib::Response& res);
  void writeSlot(const httplib::Request& req, const Form& form, httplib::Response& res);
  void testClock(const httplib::Request& req, const Form& form, httplib::Response& res);

  Settings settings;
  Clock clock;
  std::unique_ptr<ArenaStore> arena;
  std::string noticeBody;
  httplib::Server http;
  std::thread thread;
  std::atomic<bool> listenReturned{false};
  bool started = false;
  int port = -1;
};

void Server::Impl::timeSync(const httplib::Request& req, const Form& form, httplib::Response& res) {
  FormReader reader(form);
  auto select = reader.integer("select", 1, 2);
  auto settime = reader.integer("settime", 0);
  auto setQuestTime = reader.integer("setQuestTime", 0);
  if (!reader.ok()) return reject(req, res, 400, reader.reason());
  TimeRequest request{*select, *settime, *setQuestTime};
  reply(res, 200, toJson(answerTimeSync(request, clock.now(), settings.time)));
}

void Server::Impl::readSlot(const httplib::Request& req, const Form& form, httplib::Response& res) {
  FormReader reader(form);
  auto slot = reader.integer("select", 1, kSlotCount);  // VerName is accepted and not read
  if (!reader.ok()) return reject(req, res, 400, reader.reason());
  auto record = arena->read(*slot);
  if (!record) return reject(req, res, 503, "arena database unavailable");
  reply(res, 200, toJson(*record));
}

void Server::Impl::writeSlot(const httplib::Request& req, const Form& form, httplib::Response& res) {
  FormReader reader(form);
  auto slot = reader.integer("select", 1, kSlotCount);
  auto record = readRecord(reader);
  if (!reader.ok()) return reject(req, res, 400, reader.reason());
  if (!arena->write(*slot, *record)) return reject(req, res, 503, "arena database unavailable");
  reply(res, 200, toJson(*record));
}

void Server::Impl::testClock(const httplib::Request& req, const Form& form, httplib::Response& res) {
  if (!clock.adjustable()) return reject(req, res, 403, "the clock is fixed unless started with --test-clock");
  if (!fromLoopback(req.remote_addr)) return reject(req, res, 403, "the test clock answers loopback only");
  if (form.contains("set") && form.contains("advance")) return reject(req, res, 400, "give set or advance, not both");
  FormReader reader(form);
  bool moved = true;
  if (form.contains("set")) {
    auto value = reader.integer("set", 0);
    moved = value && clock.set(*value);
  } else if (form.contains("advance")) {
    auto value = reader.integer("advance");
    moved = value && clock.advance(*value);
  }
  if (!reader.ok()) return reject(req, res, 400, reader.reason());
  if (!moved) return reject(req, res, 400, "the clock must stay within 0 to 2147483647");
  reply(res, 200, nlohmann::json{{"now", clock.now()}}.dump());
}

void Server::Impl::routes() {
  // Bodies are read here rather than by httplib, whose own form reading stops at 8 KB
  // with a 413 before a handler could say which field is wrong.
  using Handler = void (Impl::*)(const httplib::Request&, const Form&, httplib::Response&);
  auto withForm = [this](Handler handler) {
    return [this, handler](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
      std::string body;
      if (!read([&body](const char* data, std::size_t size) {
            body.append(data, size);
            return true;
          }))
        return;
      if (auto form = formOf(req, body, res)) (this->*handler)(req, *form, res);
    };
  };
  http.Post("/game/gameTime.php", withForm(&Impl::timeSync));
  http.Post("/game/namePK.php", withForm(&Impl::readSlot));
  http.Post("/game/gamePvP.php", withForm(&Impl::writeSlot));
  http.Post("/test/clock", withForm(&Impl::testClock));
  http.Get(kNoticePath, [this](const httplib::Request&, httplib::Response& res) { reply(res, 200, noticeBody); });

  // The game posts forms to its scripts and fetches the announcement with a GET.
  auto wrongMethod = [](const char* allow) {
    return [allow](const httplib::Request& req, httplib::Response& res) {
      res.set_header("Allow", allow);
      reject(req, res, 405, std::string("use ") + allow);
    };
  };
  for (const char* path : kGamePaths) http.Get(path, wrongMethod("POST"));
  http.Post(kNoticePath, wrongMethod("GET"));

  // Fills in a body for the answers httplib makes itself (404, 413, ...).
  http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    res.set_content(nlohmann::json{{"error", statusText(res.status)}}.dump(), kJson);
    return httplib::Server::HandlerResponse::Handled;
  }));
}

Server::Server(Settings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

Server::~Server() { stop(); }

bool Server::start(std::string& error) {
  Impl& s = *impl_;
  if (s.started) {
    error = "a server starts once; make a new one";
    return false;
  }
  s.started = true;
  std::string notice = defaultNotice();
  if (!s.settings.noticeFile.empty()) {
    auto text = readNotice(s.settings.noticeFile, error);
    if (!text) return false;
    notice = std::move(*text);
  }
  s.noticeBody = noticeJson(notice);
  s.arena = ArenaStore::open(s.settings.dbPath, NameBook::load(s.settings.assetsDir), error);
  if (!s.arena) return false;

  int threads = s.settings.threads > 0 ? s.settings.threads : defaultThreads();
  s.http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  s.http.set_payload_max_length(kMaxBodyBytes);
  s.http.set_read_timeout(kIoTimeoutSeconds);
  s.http.set_write_timeout(kIoTimeoutSeconds);
  s.http.set_keep_alive_timeout(kIoTimeoutSeconds);
  s.http.set_keep_alive_max_count(100000);  // the default of 5 reconnects all the time
  s.http.set_tcp_nodelay(true);  // headers and body go out in two writes: no 40 ms delayed-ACK stall
  s.routes();

  if (s.settings.port == 0) {
    s.port = s.http.bind_to_any_port(s.settings.host);
  } else if (s.http.bind_to_port(s.settings.host, s.settings.port)) {
    s.port = s.settings.port;
  }
  if (s.port <= 0) {
    error = "cannot listen on " + s.settings.host + ":" + std::to_string(s.settings.port);
    s.port = -1;
    return false;
  }
  s.thread = std::thread([&s] {
    s.http.listen_after_bind();
    s.listenReturned = true;
  });
  // httplib's stop() does nothing until the listener is running, so wait for it here:
  // otherwise a stop soon after start would leave the listener blocked in accept().
  while (!s.http.is_running() && !s.listenReturned) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (s.listenReturned) {
    s.thread.join();
    error = "the listener stopped at once on port " + std::to_string(s.port);
    s.port = -1;
    return false;
  }
  return true;
}

int Server::port() const { return impl_->port; }

void Server::stop() {
  if (!impl_->thread.joinable()) return;
  impl_->http.stop();
  impl_->thread.join();
}

}  // namespace vantor::server
