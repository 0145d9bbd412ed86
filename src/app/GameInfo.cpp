/*
 * Compiled-in string literals, valid for the whole run; callers never free them.
 */
#include "app/GameInfo.h"

const char* GameInfo::title() { return "Vantor"; }
const char* GameInfo::copyrightHolder() { return "Vantor Games"; }
const char* GameInfo::registrationNumber() { return "2026SR000000"; }
