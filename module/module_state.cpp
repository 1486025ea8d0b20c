#include "module/module_state.h"

ModuleState module_state;
