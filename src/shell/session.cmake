# The user's session: temp directory, autostart entry, restart script, the
# language and its translations.
target_sources(tolvane_shell PRIVATE
  TempDirectory.h TempDirectory.cpp
  Autostart.h Autostart.cpp
  RestartScript.h RestartScript.cpp
  LanguageDecision.h LanguageDecision.cpp
  QtTranslation.h QtTranslation.cpp
  ShowRequest.h ShowRequest.cpp
  PortalShortcut.h PortalShortcut.cpp
  SingleInstance.h SingleInstance.cpp)

# The installed program finds its translations by this path from its folder.
file(RELATIVE_PATH translations_from_program /prefix/${TOLVANE_PROGRAM_DIR} /prefix/${TOLVANE_TRANSLATIONS_DIR})
set_property(SOURCE QtTranslation.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  TOLVANE_TRANSLATIONS_FROM_PROGRAM="${translations_from_program}")
