# The settings dialog and the About dialog.
target_sources(tolvane_ui PRIVATE
  ProgramInfo.h
  u_about.cpp u_about.h
  u_set.cpp u_set.h)
