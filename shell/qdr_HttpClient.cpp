/*
 * Sends a request as a POST or GET and passes the body to one of two callbacks, depending on
 * whether the transport succeeded.
 */
#include "shell/qdr_HttpClient.h"

#include "platform/net/Http.h"
#include "shell/Convert.h"

void qdr_HttpClient::send(const std::string& url, const nlohmann::json& params, Callback completeFunction,
                          Callback timeoutFunction, const std::string& method) {
    auto done = [completeFunction, timeoutFunction](plat::HttpResult r) {
        if (r.ok) {
            if (completeFunction) completeFunction(r.body);
        } else if (timeoutFunction) {
            timeoutFunction(r.body);
        }
    };
    auto& http = plat::HttpClient::get();
    // Any method other than "get" is posted; a GET leaves params out.
    if (method == "get") {
        http.getUrl(url, done);
        return;
    }
    plat::HttpClient::Form form;
    // Params that are not an object give an empty form.
    if (params.is_object())
        for (auto& [k, v] : params.items()) form.emplace_back(k, vantor::toText(v));
    http.post(url, form, done);
}
