#include "editor/hole_saving.h"

void ResetHoleSaving() {}
