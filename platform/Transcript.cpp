/*
 * Hands each transcript line to a single replaceable sink; while none is set, lines are dropped.
 */
#include "platform/Transcript.h"

namespace plat {
namespace {
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
}  // namespace
void transcript(const std::string& line) {
    if (auto& s = sink()) s(line);
}
void setTranscriptSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }
}  // namespace plat
