// The fixture's upper layer, which may include the lower one.
#pragma once

#include "lower/own.h"
