# The settings dialog and the About dialog.
target_sources(tolvane_ui PRIVATE
  ApplicationPicker.cpp ApplicationPicker.h
  ProgramInfo.h
  u_about.cpp u_about.h
  u_set.cpp u_set.h)

configure_file(ProgramVersion.h.in ${CMAKE_CURRENT_BINARY_DIR}/generated/ui/ProgramVersion.h @ONLY)
target_include_directories(tolvane_ui PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)
