#pragma once
// Where each texture name's picture lives on disk; the renderer loads them lazily.
#include <map>
#include <string>

namespace plat {
std::map<std::string, std::string>& textureFiles();
}
