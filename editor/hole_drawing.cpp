#include "editor/hole_drawing.h"

void ResetHoleDrawing() {}
