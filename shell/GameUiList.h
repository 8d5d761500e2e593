#pragma once
// The screen router: opens or closes a screen by name through its holder.
#include <string>

#include "platform/display/Display.h"

class GameUiList {
public:
    GameUiList(const std::string& listName, bool Off_On = true);
    // The open tree of a routed screen, or null (tools and tests).
    static plat::DisplayPtr tree(const std::string& listName);
};

// Opens Str1, then closes Str2.
class GameUiUp {
public:
    GameUiUp(const std::string& Str1, const std::string& Str2);
};
