#include "windows/BoomPicture.h"
