# The install layout, shared by `cmake --install` and the Debian package:
# the program and tolvane-ini in LIBEXECDIR/tolvane, with links to them in
# BINDIR. The program keeps config.ini and temp.ini beside itself when that
# folder is writable by its user (a per-user install, PREFIX=~/.local) and in
# each user's ~/.config/tolvane when it is not (a package installed
# system-wide). TOLVANE_PROGRAM_DIR comes from the top-level CMakeLists.txt.

install(TARGETS tolvane tolvane-ini RUNTIME DESTINATION ${TOLVANE_PROGRAM_DIR})

# Relative links, so that they hold wherever the prefix is; the program finds
# its own folder through the real path of its executable.
file(RELATIVE_PATH program_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${TOLVANE_PROGRAM_DIR})
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/bin-links)
foreach(command tolvane tolvane-ini)
  file(CREATE_LINK ${program_from_bin}/${command} ${CMAKE_CURRENT_BINARY_DIR}/bin-links/${command} SYMBOLIC)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bin-links/${command} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# The icon and the desktop entry bear the application id (TOLVANE_APP_ID).
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/tolvane-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TOLVANE_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/tolvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TOLVANE_APP_ID}.svg)

# Manual pages and the changelog, compressed as Debian wants them: gzip -9
# without a name or time stamp, so that equal sources give equal files.
set(compressed)
foreach(source IN ITEMS docs/man/tolvane.1 docs/man/tolvane-ini.1 packaging/changelog.in)
  get_filename_component(name ${source} NAME)
  string(REGEX REPLACE "\\.in$" "" name ${name})
  set(VERSION ${PROJECT_VERSION})
  configure_file(${PROJECT_SOURCE_DIR}/${source} ${CMAKE_CURRENT_BINARY_DIR}/doc/${name} @ONLY)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/doc/${name}.gz
    COMMAND gzip -9nf -k ${name}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/doc/${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/doc
    VERBATIM)
  list(APPEND compressed ${CMAKE_CURRENT_BINARY_DIR}/doc/${name}.gz)
endforeach()
add_custom_target(tolvane-docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/tolvane.1.gz ${CMAKE_CURRENT_BINARY_DIR}/doc/tolvane-ini.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tolvane)

# The desktop entry names the installed program by its full path, which is
# known only when the install runs (cmake --install --prefix may change it).
# On X11 the desktop ties the panel's windows to it by their class, "Tolvane"
# (the toolkit's application name); on Wayland by their app_id, the id.
install(CODE "set(program_dir \"${TOLVANE_PROGRAM_DIR}\")\nset(data_dir \"${CMAKE_INSTALL_DATADIR}\")
set(app_id \"${TOLVANE_APP_ID}\")")
install(CODE [[
  set(program "${CMAKE_INSTALL_PREFIX}/${program_dir}/tolvane")
  string(REPLACE "\\" "\\\\\\\\" program "${program}")
  string(REPLACE "\"" "\\\\\"" program "${program}")
  string(REPLACE "`" "\\\\`" program "${program}")
  string(REPLACE "$" "\\\\$" program "${program}")
  set(applications "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${data_dir}/applications")
  # An earlier install's entry, from before the application id, would show
  # the program twice in the desktop's menus.
  if(EXISTS "${applications}/tolvane.desktop")
    message(STATUS "Removing: ${applications}/tolvane.desktop")
    file(REMOVE "${applications}/tolvane.desktop")
  endif()
  set(entry "${applications}/${app_id}.desktop")
  file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Tolvane
Name[zh_CN]=Tolvane
GenericName=Launcher panel
GenericName[zh_CN]=启动面板
Comment=Launch programs, documents, folders and web addresses from a panel at the screen edge
Comment[zh_CN]=从屏幕边缘的面板启动程序、文档、文件夹和网址
Exec=\"${program}\"
Icon=${app_id}
Terminal=false
StartupWMClass=Tolvane
Categories=Utility;
Keywords=launcher;panel;dock;
")
  message(STATUS "Installing: ${entry}")
]])

include(cmake/Metainfo.cmake)
include(cmake/Package.cmake)
