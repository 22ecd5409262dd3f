#include "editor/course_check.h"
