#pragma once
// Every request to the game server goes through send(): a form POST (or a plain
// GET) that calls back with the answer text or reports a transport error.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

class qdr_HttpClient {
public:
    using Callback = std::function<void(const std::string&)>;
    // params: an object of named values, each sent as its text form.
    static void send(const std::string& url, const nlohmann::json& params, Callback completeFunction,
                     Callback timeoutFunction, const std::string& method = "post");
};
