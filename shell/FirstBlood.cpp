#include "shell/FirstBlood.h"

#include "platform/Transcript.h"

FirstBlood::FirstBlood() { plat::transcript("firstblood"); }
