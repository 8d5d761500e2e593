#include "support/ReturningHero.h"

#include <filesystem>

#include "shell/FirstBlood.h"
#include "shell/Pelmor_SaveALoad.h"

namespace vantor::testing {

void writeReturningHeroSave(const std::string& folder) {
    std::filesystem::create_directories(folder);
    Pelmor_SaveALoad::reset();  // a store an earlier run left open is not this folder's
    Pelmor_SaveALoad::setFolder(folder);
    FirstBlood().FirstBloodAll();
    Pelmor_SaveALoad::set("Vantor_是否第一次登录记录", 1);
    Pelmor_SaveALoad::reset();
}

}  // namespace vantor::testing
