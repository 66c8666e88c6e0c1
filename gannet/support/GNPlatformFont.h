#pragma once

// Moved to the platform seam; this path stays for code written against it.
#include "gannet/platform/GNPlatformFont.h"
