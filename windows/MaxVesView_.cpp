#include "windows/MaxVesView_.h"
