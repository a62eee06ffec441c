#pragma once
#include "script/Block.h"
