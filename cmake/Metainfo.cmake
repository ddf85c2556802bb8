# The AppStream metadata that software centres show, installed as
# share/metainfo/<TOLVANE_APP_ID>.metainfo.xml: packaging/metainfo.xml.in
# with the releases read from the package's changelog, so that the two
# never disagree.
include(${CMAKE_CURRENT_LIST_DIR}/ChangelogReleases.cmake)

file(READ ${PROJECT_SOURCE_DIR}/packaging/changelog.in changelog)
string(CONFIGURE "${changelog}" changelog @ONLY)
tolvane_changelog_releases("${changelog}" "    " TOLVANE_METAINFO_RELEASES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog.in)
configure_file(${PROJECT_SOURCE_DIR}/packaging/metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/metainfo/${TOLVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/metainfo/${TOLVANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
