#include "engine/system/SystemTypes.h"
