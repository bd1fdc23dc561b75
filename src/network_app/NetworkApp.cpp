#include "NetworkApp.h"
