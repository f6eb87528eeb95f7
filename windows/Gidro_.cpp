#include "windows/Gidro_.h"
