#pragma once
// A list reaching up to the drivers: the layer check must refuse it.
#include "drivers/driver_run.h"
