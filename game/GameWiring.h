#pragma once
// The top floor's wiring: a floor reaches the one above it only through a hook that is
// filled in here (as tefaUi::newSecretRealm is by the secret realm), so the arrows between
// shell, hero and adventure point down only.
#include <memory>
#include <vector>

#include "shell/GameUiList.h"

class Vantor;

namespace vantor {

// Every routed screen with its holder (GameUiScreens.cpp).
std::vector<GameUiRoute> routeTable();

// Fills in the hooks between the floors and hands the router its table. resetGame()
// runs it after the statics are back to their launch values.
void wireGame();

// The game on the native stage, wired: what the game binary starts.
std::shared_ptr<Vantor> launchGame();

}  // namespace vantor
