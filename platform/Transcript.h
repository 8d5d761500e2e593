#pragma once
// One line per notable event (screens, toasts, requests). The headless driver prints
// these; the window build drops them.
#include <functional>
#include <string>

namespace plat {
void transcript(const std::string& line);
void setTranscriptSink(std::function<void(const std::string&)> sink);
}  // namespace plat
