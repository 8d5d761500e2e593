#include "server/Server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "server/Arena.h"
#include "server/Clock.h"
#include "server/Form.h"
#include "server/Gate.h"
#include "server/Notice.h"
#include "server/TimeSync.h"

namespace vantor::server {
namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
// Compared with the lower-cased result of mediaType, so it has to stay in lower case.
constexpr const char* kFormType = "application/x-www-form-urlencoded";
constexpr const char* kNoticePath = "/games/listGG/vantor.json";

// The event loops hold any number of quiet connections cheaply; these bound what one
// client, or all of them, can take. The head deadline and the total are in Settings.
constexpr std::size_t kMaxBodyBytes = 16 * 1024;
constexpr unsigned kIdleTimeoutSeconds = 5;       // a connection silent this long is closed
constexpr unsigned kMaxConnectionsPerAddress = 64;
// The request line and headers may take 32 KB, counting what the HTTP layer keeps for each
// header and query argument besides its text.
constexpr std::size_t kMaxHeadBytes = 32 * 1024;
constexpr std::size_t kHeadBytesPerValue = 64;
// A connection's buffers (head and read buffer) leave room to answer a head at the limit.
// Past 32 KB the HTTP layer also maps them from the system rather than the heap, so that
// thousands of connections closed and reopened every second leave no heap growing behind.
constexpr std::size_t kConnectionMemory = kMaxHeadBytes + 4 * 1024;
constexpr int kListenBacklog = 1024;

// Owns copies of what the library passes in. The first onRequest call fills everything but body,
// which grows with each later piece.
struct Request {
  std::string method;
  std::string path;
  std::string peer;  // numeric address of the client
  std::string contentType;
  std::string body;
};

struct Answer {
  int status = 200;
  std::string body;
  // Not owned: it must point to text that outlives the answer, such as a literal.
  const char* allow = nullptr;  // for 405
};

Answer json(int status, std::string body) { return Answer{status, std::move(body)}; }

// Field names come from the client: keep the log one line per refusal.
std::string printable(std::string_view text) {
  // Only the first 200 bytes are kept. The cast matters where char is signed: bytes from 0x80 up
  // would be negative, count as below 0x20 and turn UTF-8 text into question marks.
  std::string out;
  for (char c : text.substr(0, 200)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return out;
}

Answer refuse(const Request& req, int status, std::string_view reason) {
  // The reason names the field, never its value: names and bodies stay out of the log.
  std::fprintf(stderr, "vantor-server: %d %s: %s\n", status, printable(req.path).c_str(), printable(reason).c_str());
  // A field name decoded from the request may hold bytes that are not UTF-8; the replace handler
  // substitutes them where dump would otherwise throw.
  return json(status, nlohmann::json{{"error", reason}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string lowered(std::string text) {
  // tolower is defined only for unsigned char values and EOF, so the lambda's parameter type keeps
  // high bytes from arriving as negative numbers.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The media type alone: "application/x-www-form-urlencoded; charset=UTF-8" is a form,
// "multipart/form-data; boundary=..." is not.
std::string mediaType(std::string_view header) {
  header = header.substr(0, header.find(';'));
  while (!header.empty() && (header.back() == ' ' || header.back() == '\t')) header.remove_suffix(1);
  while (!header.empty() && (header.front() == ' ' || header.front() == '\t')) header.remove_prefix(1);
  return lowered(std::string(header));
}

// Expects the numeric text from peerOf, so comparing prefixes is enough; the last one is IPv4
// loopback mapped into IPv6. The empty string that peerOf gives for an unknown peer does not
// match.
bool fromLoopback(const std::string& address) {
  return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

std::string peerOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr) return {};
  char text[INET6_ADDRSTRLEN] = {};
  const sockaddr* address = info->client_addr;
  if (address->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  else if (address->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
  return text;
}

Gate::Entry* entryOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<Gate::Entry*>(info->socket_context) : nullptr;
}

// What the head takes of the connection's buffers: its bytes and a record per value kept.
std::size_t headFootprint(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
  auto kinds = static_cast<MHD_ValueKind>(MHD_HEADER_KIND | MHD_GET_ARGUMENT_KIND | MHD_COOKIE_KIND);
  int values = MHD_get_connection_values(connection, kinds, nullptr, nullptr);
  return (info ? info->header_size : 0) + static_cast<std::size_t>(std::max(values, 0)) * kHeadBytesPerValue;
}

// A head past the limit may leave the HTTP layer no room to write any answer (it would close
// without one), so its refusal is written straight to the socket before the connection closes.
MHD_Result refuseHead(MHD_Connection* connection, const Request& req) {
  std::string body = refuse(req, 431, "request head too large").body;
  std::string text = "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Type: " + std::string(kJson) +
                     "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  // Nothing has been written on this connection yet, and an answer this small fits the
  // socket's buffer whole.
  if (info) ::send(info->connect_fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  return MHD_NO;
}

std::string header(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  return value ? value : "";
}

MHD_Result send(MHD_Connection* connection, const Answer& answer) {
  // The body is copied because answer is gone once onRequest returns, while the bytes may be sent
  // later.
  MHD_Response* response = MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()),
                                                           MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, kJson);
  if (answer.allow) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, answer.allow);
  MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
  // Gives up our own reference only: the connection keeps a queued response alive, and one that
  // failed to queue is freed here.
  MHD_destroy_response(response);
  return queued;
}

int defaultThreads() {
  // Each thread runs an event loop over many connections; a few keep one slow database
  // call from holding up everyone else.
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 when it cannot tell. 0 or 1 core gives 2 threads, 8 give 8
  // and 64 give 16.
  return static_cast<int>(std::clamp(cores, 2u, 16u));
}

// Binds and listens on host:port (port 0 takes a free one); -1 with error set.
int openListener(const std::string& host, int port, int& boundPort, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    error = "cannot listen on " + host + ":" + service + ": " + gai_strerror(rc);
    return -1;
  }
  int fd = -1;
  int lastError = 0;
  // A host can resolve to several addresses. The loop stops at the first that binds and listens;
  // if none does, lastError holds the errno of the last failure, saved before close can change it.
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    int on = 1;
    // Lets a restarted server bind while connections of the previous run linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Keeps an IPv6 socket from claiming the IPv4 port of the same number too; the IPv6 wildcard
    // address therefore takes no IPv4 clients.
    if (a->ai_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, kListenBacklog) != 0) {
      lastError = errno;
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) {
    error = "cannot listen on " + host + ":" + service + ": " + std::strerror(lastError);
    return -1;
  }
  // For port 0 the kernel chose the number, so it is read back from the socket. It is stored in
  // network byte order, hence ntohs.
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  return fd;
}

}  // namespace

struct Server::Impl {
  explicit Impl(Settings s) : settings(std::move(s)), clock(settings.testClock) {}

  using Handler = Answer (Impl::*)(const Request&, const Form&);

  // One request from its headers to its answer; MHD keeps it between calls.
  struct Exchange {
    Request request;
    // Null until route picks one; withForm calls it without a check.
    Handler handler = nullptr;
  };

  static MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                              const char* version, const char* data, std::size_t* size, void** context);
  static void onCompleted(void* self, MHD_Connection* connection, void** context, MHD_RequestTerminationCode code);
  static MHD_Result onAccept(void* self, const sockaddr* address, socklen_t length);
  static void onConnection(void* self, MHD_Connection* connection, void** socketContext,
                           MHD_ConnectionNotificationCode code);

  // An answer for a request known from its headers alone, or nullopt to read its form.
  std::optional<Answer> route(Exchange& exchange);
  Answer withForm(const Exchange& exchange);

  Answer timeSync(const Request& req, const Form& form);
  Answer readSlot(const Request& req, const Form& form);
  Answer writeSlot(const Request& req, const Form& form);
  Answer testClock(const Request& req, const Form& form);

  Settings settings;
  Clock clock;
  std::unique_ptr<ArenaStore> arena;
  std::string noticeBody;
  std::unique_ptr<Gate> gate;
  MHD_Daemon* daemon = nullptr;
  bool started = false;
  int port = -1;
};

Answer Server::Impl::timeSync(const Request& req, const Form& form) {
  FormReader reader(form);
  auto select = reader.integer("select", 1, 2);
  auto settime = reader.integer("settime", 0);
  auto setQuestTime = reader.integer("setQuestTime", 0);
  // A failed read leaves a reason, so ok() means that all three values are present and may be
  // dereferenced. With select=3 and no settime, the answer is "select is out of range (1 to 2)",
  // the first fault.
  if (!reader.ok()) return refuse(req, 400, reader.reason());
  TimeRequest request{*select, *settime, *setQuestTime};
  return json(200, toJson(answerTimeSync(request, clock.now(), settings.time)));
}

Answer Server::Impl::readSlot(const Request& req, const Form& form) {
  FormReader reader(form);
  auto slot = reader.integer("select", 1, kSlotCount);  // VerName is accepted and not read
  if (!reader.ok()) return refuse(req, 400, reader.reason());
  auto record = arena->read(*slot);
  if (!record) return refuse(req, 503, "arena database unavailable");
  return json(200, toJson(*record));
}

Answer Server::Impl::writeSlot(const Request& req, const Form& form) {
  FormReader reader(form);
  auto slot = reader.integer("select", 1, kSlotCount);
  // Reads through the same reader, so a bad slot is reported ahead of a bad record field, and the
  // store is not touched until the reader has no complaint.
  auto record = readRecord(reader);
  if (!reader.ok()) return refuse(req, 400, reader.reason());
  if (!arena->write(*slot, *record)) return refuse(req, 503, "arena database unavailable");
  return json(200, toJson(*record));
}

Answer Server::Impl::testClock(const Request& req, const Form& form) {
  // The start-up switch is tested before the peer and the form, so a server with a fixed clock
  // gives every caller this same answer.
  if (!clock.adjustable()) return refuse(req, 403, "the clock is fixed unless started with --test-clock");
  if (!fromLoopback(req.peer)) return refuse(req, 403, "the test clock answers loopback only");
  if (form.contains("set") && form.contains("advance")) return refuse(req, 400, "give set or advance, not both");
  FormReader reader(form);
  // Stays true when neither field is given, so an empty form just reports the time.
  bool moved = true;
  if (form.contains("set")) {
    auto value = reader.integer("set", 0);
    moved = value && clock.set(*value);
  } else if (form.contains("advance")) {
    auto value = reader.integer("advance");
    moved = value && clock.advance(*value);
  }
  // A field that failed to parse has left moved false as well, so its own reason must be reported
  // before the range message.
  if (!reader.ok()) return refuse(req, 400, reader.reason());
  if (!moved) return refuse(req, 400, "the clock must stay within 0 to 2147483647");
  return json(200, nlohmann::json{{"now", clock.now()}}.dump());
}

std::optional<Answer> Server::Impl::route(Exchange& exchange) {
  struct Route {
    const char* path;
    Handler handler;  // nullptr: the announcement
  };
  static const Route kRoutes[] = {
      {"/game/gameTime.php", &Impl::timeSync},
      {"/game/namePK.php", &Impl::readSlot},
      {"/game/gamePvP.php", &Impl::writeSlot},
      {"/test/clock", &Impl::testClock},
      {kNoticePath, nullptr},
  };
  const Request& req = exchange.request;
  const Route* found = std::find_if(std::begin(kRoutes), std::end(kRoutes),
                                    [&](const Route& r) { return req.path == r.path; });
  if (found == std::end(kRoutes)) return json(404, R"({"error":"not found"})");
  // The game posts forms to its scripts and fetches the announcement with a GET.
  bool isGet = req.method == MHD_HTTP_METHOD_GET || req.method == MHD_HTTP_METHOD_HEAD;
  if (!found->handler) {
    // HEAD gets the same answer; the library leaves the body out when it sends it.
    if (isGet) return json(200, noticeBody);
    Answer wrong = refuse(req, 405, "use GET");
    wrong.allow = "GET";
    return wrong;
  }
  if (req.method != MHD_HTTP_METHOD_POST) {
    Answer wrong = refuse(req, 405, "use POST");
    wrong.allow = "POST";
    return wrong;
  }
  // The handler waits in the exchange while nullopt tells onRequest to go on and read the body.
  exchange.handler = found->handler;
  return std::nullopt;
}

Answer Server::Impl::withForm(const Exchange& exchange) {
  const Request& req = exchange.request;
  // A missing Content-Type arrives as an empty string and is refused here too.
  if (mediaType(req.contentType) != kFormType)
    return refuse(req, 400, "expected a form body (application/x-www-form-urlencoded)");
  std::string reason;
  auto form = parseForm(req.body, &reason);
  if (!form) return refuse(req, 400, reason);
  return (this->*exchange.handler)(req, *form);
}

MHD_Result Server::Impl::onRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                                   const char*, const char* data, std::size_t* size, void** context) {
  Impl& s = *static_cast<Impl*>(self);
  auto* exchange = static_cast<Exchange*>(*context);
  Gate::Entry* entry = entryOf(connection);
  if (!exchange) {
    // First call: the headers are in, the body (if any) not yet.
    s.gate->headIn(entry);
    exchange = new Exchange;  // freed by onCompleted
    *context = exchange;
    Request& req = exchange->request;
    req.method = method;
    req.path = url;
    req.peer = peerOf(connection);
    req.contentType = header(connection, MHD_HTTP_HEADER_CONTENT_TYPE);
    if (headFootprint(connection) > kMaxHeadBytes) return refuseHead(connection, req);
    auto answer = s.route(*exchange);
    // A declared length says at once that the body is too large; a chunked body is
    // counted below as it arrives.
    std::string declared = header(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
    std::uint64_t length = 0;
    auto [end, ec] = std::from_chars(declared.data(), declared.data() + declared.size(), length);
    if (!answer && ec == std::errc{} && end == declared.data() + declared.size() && length > kMaxBodyBytes)
      answer = refuse(req, 413, "request body too large (at most 16 KB)");
    if (!answer) return MHD_YES;
    s.gate->requestIn(entry);
    return send(connection, *answer);
  }
  Request& req = exchange->request;
  if (*size > 0) {
    if (req.body.size() + *size > kMaxBodyBytes) {
      // Refused while it is read: the connection closes here, with nothing more read.
      refuse(req, 413, "request body too large (at most 16 KB), connection closed");
      return MHD_NO;
    }
    req.body.append(data, *size);
    *size = 0;
    return MHD_YES;
  }
  s.gate->requestIn(entry);
  return send(connection, s.withForm(*exchange));
}

void Server::Impl::onCompleted(void* self, MHD_Connection* connection, void** context, MHD_RequestTerminationCode) {
  delete static_cast<Exchange*>(*context);
  *context = nullptr;
  static_cast<Impl*>(self)->gate->answered(entryOf(connection));
}

MHD_Result Server::Impl::onAccept(void* self, const sockaddr*, socklen_t) {
  return static_cast<Impl*>(self)->gate->admit() ? MHD_YES : MHD_NO;
}

void Server::Impl::onConnection(void* self, MHD_Connection* connection, void** socketContext,
                                MHD_ConnectionNotificationCode code) {
  Gate& gate = *static_cast<Impl*>(self)->gate;
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    *socketContext = gate.opened(info ? info->connect_fd : -1);
  } else if (*socketContext) {
    gate.closed(static_cast<Gate::Entry*>(*socketContext));
    *socketContext = nullptr;
  }
}

Server::Server(Settings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

// The daemon's threads work on *impl_, so they have to end before it is freed.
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

  int boundPort = -1;
  int listener = openListener(s.settings.host, s.settings.port, boundPort, error);
  if (listener < 0) return false;
  unsigned threads = static_cast<unsigned>(s.settings.threads > 0 ? s.settings.threads : defaultThreads());
  s.gate = std::make_unique<Gate>(s.settings.maxConnections, s.settings.headDeadline);
  // The gate keeps the count; the HTTP layer's own limit stands above it, for connections
  // shut down and not yet closed, so that it never stops accepting while the gate takes.
  unsigned hardLimit = s.settings.maxConnections + s.settings.maxConnections / 8 + 2 * threads;
  s.daemon = MHD_start_daemon(
      MHD_USE_EPOLL_INTERNAL_THREAD, 0, &Impl::onAccept, &s, &Impl::onRequest, &s,
      MHD_OPTION_LISTEN_SOCKET, static_cast<MHD_socket>(listener),
      MHD_OPTION_THREAD_POOL_SIZE, threads,
      MHD_OPTION_CONNECTION_TIMEOUT, kIdleTimeoutSeconds,
      MHD_OPTION_CONNECTION_LIMIT, hardLimit,
      MHD_OPTION_PER_IP_CONNECTION_LIMIT, kMaxConnectionsPerAddress,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
      MHD_OPTION_NOTIFY_COMPLETED, &Impl::onCompleted, &s,
      MHD_OPTION_NOTIFY_CONNECTION, &Impl::onConnection, &s,
      MHD_OPTION_END);
  if (!s.daemon) {
    s.gate.reset();
    close(listener);
    error = "the HTTP server did not start on port " + std::to_string(boundPort);
    return false;
  }
  s.port = boundPort;
  return true;
}

// Gives -1 until start has succeeded; the number stays in place after stop.
int Server::port() const { return impl_->port; }

void Server::stop() {
  if (!impl_->daemon) return;
  impl_->gate->stop();             // no deadline runs out while the loops wind down
  MHD_stop_daemon(impl_->daemon);  // closes the listening socket and every connection
  impl_->daemon = nullptr;
  impl_->gate.reset();
}

}  // namespace vantor::server
