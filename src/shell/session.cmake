# The user's session: temp directory, autostart entry, restart script, Qt's
# own translation.
target_sources(tolvane_shell PRIVATE
  TempDirectory.h TempDirectory.cpp
  Autostart.h Autostart.cpp
  RestartScript.h RestartScript.cpp
  QtTranslation.h QtTranslation.cpp
  SingleInstance.h SingleInstance.cpp)
