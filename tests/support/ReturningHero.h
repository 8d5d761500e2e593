#pragma once
// A save such as a first run leaves it, for runs that start at the main screen.
#include <string>

namespace vantor::testing {

// Writes into `folder` (made if needed) the new-game defaults and the returning-hero mark.
void writeReturningHeroSave(const std::string& folder);

}  // namespace vantor::testing
