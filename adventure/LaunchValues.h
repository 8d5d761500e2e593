#pragma once
// The launch values of the adventure floor's statics (see shell/LaunchValues.h).

namespace vantor {

void restoreAdventureStatics();

}  // namespace vantor
