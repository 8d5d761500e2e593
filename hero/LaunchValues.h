#pragma once
// The launch values of the hero floor's statics (see shell/LaunchValues.h).

namespace vantor {

void restoreHeroStatics();

}  // namespace vantor
