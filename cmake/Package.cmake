# The Debian package, made by CPack from the install rules above:
# `./scripts/package` writes build/tolvane_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tolvane developers <dev@tolvane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher panel at the screen edge")
# The extended description; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[Tolvane is a small window that stays above the others, parks at the top
or right edge of the screen and hides there until the pointer comes back.
Each category of its catalogue is a tab, each item a button with the icon
of its target: a program, a document, a folder or a web address.

Every user of the machine gets a catalogue of their own in
~/.config/tolvane, seeded from /etc/xdg/tolvane/config.ini when present.]])
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.tolvane.org/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install rules see the real prefix (/usr) and the staging directory as
# DESTDIR, so that the desktop entry names /usr/libexec/tolvane/tolvane.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries the binaries link come from dpkg-shlibdeps. What they load at
# run time is named here: libcurl (opened with dlopen for the announcement
# feed), the SVG icon engine for the icon theme, Qt's own Chinese texts and
# its Wayland platform, on which the panel is a layer surface. GIO, opened
# with dlopen for launching, is in libglib2.0-0 with the GLib the binary
# links, so dpkg-shlibdeps names it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libqt6svg6, qt6-translations-l10n, qt6-wayland")

# The window system uses Qt's private API, whose ABI changes with each Qt
# version: the package depends on exactly the one it was built against, so
# that apt never installs it beside another Qt. Debian's Qt core library
# provides it as a virtual package, qt6-base-private-abi (= VERSION), named
# qt6-base-abi on Debian 12.
find_program(TOLVANE_DPKG_QUERY dpkg-query)
get_target_property(qt_core_library Qt6::Core LOCATION)
file(REAL_PATH "${qt_core_library}" qt_core_library)
if(TOLVANE_DPKG_QUERY)
  execute_process(COMMAND ${TOLVANE_DPKG_QUERY} --search "${qt_core_library}"
                  OUTPUT_VARIABLE qt_core_owner RESULT_VARIABLE qt_core_unowned ERROR_QUIET)
endif()
if(NOT TOLVANE_DPKG_QUERY OR qt_core_unowned)
  message(WARNING "${qt_core_library} comes from no Debian package: a Debian package made here would not"
                  " name the Qt it needs")
else()
  string(REGEX REPLACE ":.*" "" qt_core_package "${qt_core_owner}")
  execute_process(COMMAND ${TOLVANE_DPKG_QUERY} --show "--showformat=\${Provides}" ${qt_core_package}
                  OUTPUT_VARIABLE qt_core_provides COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "qt6-base-private-abi \\(= [^)]+\\)" qt_private_abi "${qt_core_provides}")
  if(NOT qt_private_abi)
    string(REGEX MATCH "qt6-base-abi \\(= [^)]+\\)" qt_private_abi "${qt_core_provides}")
  endif()
  if(NOT qt_private_abi)
    message(FATAL_ERROR "${qt_core_package} provides no private ABI of Qt (${qt_core_provides}): the Debian"
                        " package would not say which Qt it was built against")
  endif()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${qt_private_abi}")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "adwaita-icon-theme")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
