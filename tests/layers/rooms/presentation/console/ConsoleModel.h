#pragma once
#include "presentation/show/ShowModel.h"
