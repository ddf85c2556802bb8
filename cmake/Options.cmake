# Compiler settings that every target of the project links through the
# interface target tolvane_options: warnings and the sanitizers. Nothing here
# applies directory-wide.
option(TOLVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TOLVANE_WERROR "Treat compiler warnings as errors" OFF)

add_library(tolvane_options INTERFACE)
target_compile_options(tolvane_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-qual -Wimplicit-fallthrough)
if(TOLVANE_WERROR)
  target_compile_options(tolvane_options INTERFACE -Werror)
endif()
if(TOLVANE_SANITIZE)
  target_compile_options(tolvane_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tolvane_options INTERFACE -fsanitize=address,undefined)
endif()
# Qt's keywords only as Q_SIGNALS, Q_SLOTS and Q_EMIT, so that "signals" and
# "slots" stay free for other headers, such as GLib's, which use them as names.
target_compile_definitions(tolvane_options INTERFACE QT_NO_KEYWORDS)
