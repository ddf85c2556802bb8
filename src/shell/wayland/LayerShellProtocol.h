#pragma once

// The layer shell's generated client binding. It names a parameter
// "namespace", which C++ reserves; the headers it includes come first, so
// that the renaming reaches the binding alone.
#include <wayland-client.h>

#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
