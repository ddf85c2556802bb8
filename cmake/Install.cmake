# The program keeps config.ini and temp.ini beside its executable, so the
# executable lives in its own folder, PREFIX/lib/tolvane, and PREFIX/bin/tolvane
# starts it. For a per-user install (PREFIX=~/.local) that folder is the
# user's own; a system-wide install needs that folder writable by its users.
set(TOLVANE_PROGRAM_DIR lib/tolvane)

install(TARGETS tolvane tolvane-ini RUNTIME DESTINATION ${TOLVANE_PROGRAM_DIR})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/resources/tolvane-launcher DESTINATION bin RENAME tolvane)

foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/tolvane-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tolvane.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/tolvane.svg DESTINATION share/icons/hicolor/scalable/apps)

# The desktop entry names the installed program by its full path, which is
# known only when the install runs (cmake --install --prefix may change it).
install(CODE [[
  set(program "${CMAKE_INSTALL_PREFIX}/lib/tolvane/tolvane")
  string(REPLACE "\\" "\\\\\\\\" program "${program}")
  string(REPLACE "\"" "\\\\\"" program "${program}")
  string(REPLACE "`" "\\\\`" program "${program}")
  string(REPLACE "$" "\\\\$" program "${program}")
  set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/tolvane.desktop")
  file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Tolvane
GenericName=Launcher panel
Comment=Launch programs, documents, folders and web addresses from a panel at the screen edge
Exec=\"${program}\"
Icon=tolvane
Terminal=false
Categories=Utility;
")
  message(STATUS "Installing: ${entry}")
]])
