#pragma once
// Reaches up into the console it should know nothing of.
#include "presentation/console/ConsoleView.h"
#include "presentation/console/ConsoleModel.h"
