# The AppStream metadata that software centres show, installed as
# share/metainfo/<TOLVANE_APP_ID>.metainfo.xml: packaging/metainfo.xml.in
# with the releases read from the package's changelog, so that the two
# never disagree.
include(${CMAKE_CURRENT_LIST_DIR}/ChangelogReleases.cmake)

file(READ ${PROJECT_SOURCE_DIR}/packaging/changelog.in changelog)
string(CONFIGURE "${changelog}" changelog @ONLY)
tolvane_changelog_releases("${changelog}" "    " TOLVANE_METAINFO_RELEASES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog.in)

# The developer: AppStream 1.0 wants a <developer> block and deprecates the
# <developer_name> that 0.16 (Debian 12) knows alone; each validator fails
# --strict on the other's form. The form follows the appstreamcli found
# here, Debian 12's where there is none; both read either.
set(developer_name "Tolvane developers")
set(developer_name_zh "Tolvane 开发组")
set(appstream_version 0)
find_program(TOLVANE_APPSTREAMCLI appstreamcli)
if(TOLVANE_APPSTREAMCLI)
  execute_process(COMMAND ${TOLVANE_APPSTREAMCLI} --version OUTPUT_VARIABLE appstream_version_text)
  if(appstream_version_text MATCHES "([0-9]+\\.[0-9]+(\\.[0-9]+)?)")
    set(appstream_version ${CMAKE_MATCH_1})
  endif()
endif()
if(appstream_version VERSION_GREATER_EQUAL 1.0)
  set(TOLVANE_METAINFO_DEVELOPER "<developer id=\"org.tolvane\">
    <name>${developer_name}</name>
    <name xml:lang=\"zh_CN\">${developer_name_zh}</name>
  </developer>")
else()
  set(TOLVANE_METAINFO_DEVELOPER "<developer_name>${developer_name}</developer_name>
  <developer_name xml:lang=\"zh_CN\">${developer_name_zh}</developer_name>")
endif()

configure_file(${PROJECT_SOURCE_DIR}/packaging/metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/metainfo/${TOLVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/metainfo/${TOLVANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
