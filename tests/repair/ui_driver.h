#pragma once
#include "support/ui_actions.h"
