#include "windows/Geometry_.h"
