#include "shell/TimeList.h"

// The exchange itself comes with the HTTP helper.
void TimeList::set_lognEvent() {}
void TimeList::set_TimeListSX(const std::string&) {}
