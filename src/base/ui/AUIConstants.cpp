#include "AUIConstants.h"
