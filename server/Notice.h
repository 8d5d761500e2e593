#pragma once
// "/games/listGG/vantor.json": the announcement board's text, element 0 of a JSON array.
#include <optional>
#include <string>

namespace vantor::server {

// Our welcome, shown when no notice file is set.
const std::string& defaultNotice();

// The notice file's text (UTF-8, at most 64 KB); nullopt with error set otherwise.
std::optional<std::string> readNotice(const std::string& path, std::string& error);

// ["text"]
std::string noticeJson(const std::string& text);

}  // namespace vantor::server
