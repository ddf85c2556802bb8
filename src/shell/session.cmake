# The user's session: temp directory, autostart entry, restart script and the
# panel's window-manager hints.
target_sources(tolvane_shell PRIVATE
  TempDirectory.h TempDirectory.cpp
  Autostart.h Autostart.cpp
  RestartScript.h RestartScript.cpp
  DockWindow.h DockWindow.cpp)
