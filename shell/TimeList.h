#pragma once
#include <string>
// The periodic server time sync.
class TimeList {
public:
    static void set_lognEvent();
    static void set_TimeListSX(const std::string& MinuteAll);
};
