#pragma once

// The layer shell's generated client binding. It names a parameter
// "namespace", which C++ reserves; the headers it includes come first, so
// that the renaming reaches the binding alone. Clang warns of any keyword
// defined as a macro, which here is the point.
#include <wayland-client.h>

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
