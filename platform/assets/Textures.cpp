/*
 * Hands out one shared map, built on the first call.
 */
#include "platform/assets/Textures.h"

namespace plat {
std::map<std::string, std::string>& textureFiles() {
    static std::map<std::string, std::string> files;
    return files;
}
}  // namespace plat
