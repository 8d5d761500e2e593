#include "adventure/GameDaily.h"

// The activities' daily records are renewed here once the activities panel exists.
GameDaily::GameDaily() {}
