#include "windows/OP_Name_.h"
