#include "state/module_state.h"

ModuleState module_state;
