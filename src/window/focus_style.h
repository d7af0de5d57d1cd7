// The focus style, for programs that include it from here; it lives with the window's other
// painting in style/.
#pragma once

#include "window/style/focus_style.h"
