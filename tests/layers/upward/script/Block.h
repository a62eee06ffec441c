#pragma once
#include "script/Fine.h"
#include "editor/View.h"
