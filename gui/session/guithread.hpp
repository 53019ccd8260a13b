// The gate lives in the framework, beside the window observers built on
// it; this name stays for the code that includes it from here.
#pragma once

#include "framework/guithread.hpp"
