/*
 * Turns each GET or form POST into a Transfer that start() hands to the shared curl multi handle
 * and keeps in transfers_, keyed by its easy handle. The first request also registers poll() with
 * the engine; from then on poll() moves the data, onData() gathers the answer, and finished
 * transfers leave the map before their callbacks run. The curl handle holds raw pointers into its
 * Transfer, so the Transfer has to outlive the handle's use.
 */
#include "platform/net/Http.h"

#include <curl/curl.h>

#include "platform/Transcript.h"
#include "platform/time/Engine.h"

namespace plat {

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::string url, postBody;
    bool isPost = false;
    std::string body;
    bool tooLarge = false;
    size_t limit = 0;
    std::function<void(HttpResult)> done;
};

namespace {
size_t onData(char* ptr, size_t size, size_t n, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t bytes = size * n;
    // The limit is inclusive: with 1048576 allowed and 1048000 held, a chunk of 576 bytes is kept
    // and one of 577 stops the transfer. The flag lets poll() report the size instead of curl's
    // general write error.
    if (t->body.size() + bytes > t->limit) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(ptr, bytes);
    return bytes;
}

std::string escape(const std::string& s) {
    char* e = curl_easy_escape(nullptr, s.data(), int(s.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}
}  // namespace

HttpClient& HttpClient::get() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    drop();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::drop() {
    for (auto& [easy, t] : transfers_) {
        // Detach, then clean up, and free the Transfer last, because the handle still points at
        // its strings.
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        curl_easy_cleanup(t->easy);
    }
    transfers_.clear();
}

void HttpClient::reset() {
    drop();
    blocking_ = false;
    timeoutSeconds = kTimeoutSeconds;
    maxBodyBytes = kMaxBodyBytes;
}

std::string HttpClient::formEncode(const Form& form) {
    std::string out;
    for (auto& [k, v] : form) {
        // Escaping each part keeps separators unambiguous: {a, "1 2"}, {b, "x&y"} gives
        // a=1%202&b=x%26y.
        if (!out.empty()) out += '&';
        out += escape(k) + "=" + escape(v);
    }
    return out;
}

void HttpClient::post(const std::string& url, const Form& form, std::function<void(HttpResult)> done) {
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->postBody = formEncode(form);
    t->isPost = true;
    t->done = std::move(done);
    std::string shown;
    for (auto& [k, v] : form) shown += (shown.empty() ? "" : "&") + k + "=" + v;
    transcript("post " + url + " " + shown);
    start(std::move(t));
}

void HttpClient::getUrl(const std::string& url, std::function<void(HttpResult)> done) {
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->done = std::move(done);
    transcript("get " + url);
    start(std::move(t));
}

void HttpClient::start(std::unique_ptr<Transfer> t) {
    CURL* e = curl_easy_init();
    t->easy = e;
    // Limit and timeout are read here, so later changes affect only requests started afterwards.
    t->limit = maxBodyBytes;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(timeoutSeconds * 1000));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A request every few minutes gains nothing from a kept connection.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    if (t->isPost) {
        // curl does not copy this buffer; postBody must stay unchanged until the transfer ends.
        // Moving the unique_ptr into the map leaves its address as it is.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(t->postBody.size()));
    }
    curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
    transfers_[e] = std::move(t);
    if (!poller_) poller_ = Engine::get().addPoller([this] { poll(); });
}

void HttpClient::poll() {
    auto* m = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(m, &running);
    while (blocking_ && running > 0) {
        // Sleeps until there is activity, 100 ms at most, rather than spinning.
        curl_multi_poll(m, nullptr, 0, 100, nullptr);
        curl_multi_perform(m, &running);
    }
    std::vector<std::pair<std::unique_ptr<Transfer>, HttpResult>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        auto it = transfers_.find(e);
        if (it == transfers_.end()) continue;
        auto t = std::move(it->second);
        transfers_.erase(it);
        HttpResult r;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &r.status);
        if (msg->data.result != CURLE_OK) {
            r.error = t->tooLarge ? "answer too large" : curl_easy_strerror(msg->data.result);
        } else if (r.status < 200 || r.status >= 300) {
            r.error = "HTTP " + std::to_string(r.status);
        } else {
            r.ok = true;
        }
        // Failures carry a body too: the page sent with an HTTP error, or whatever arrived before
        // a transport error.
        r.body = std::move(t->body);
        // Removing the handle invalidates msg, so its result and the status are read above.
        curl_multi_remove_handle(m, e);
        curl_easy_cleanup(e);
        t->easy = nullptr;
        finished.emplace_back(std::move(t), std::move(r));
    }
    // Callbacks last: they may send new requests.
    for (auto& [t, r] : finished) {
        transcript((r.ok ? "answer " : "neterror ") + t->url);
        if (t->done) t->done(std::move(r));
    }
}

}  // namespace plat
