// A lower layer of the layer check's fixture that reaches up, which the check must refuse.
#pragma once

#include "lower/own.h"
#include "upper/up.h"
