#include "measure/CapacityCurve.h"
