# cmake -DTOLVANE_CMAKE_DIR=<source>/cmake -P changelog_releases_test.cmake
# Each failure is reported; the script fails when any case does.
cmake_minimum_required(VERSION 3.25)
include(${TOLVANE_CMAKE_DIR}/ChangelogReleases.cmake)
set(failures 0)

# Two entries, newest first: the upstream version without epoch or
# revision, the date from the trailer, continued items joined, and the
# characters of CMake's list syntax and of XML kept as text.
set(changelog [=[tolvane (1:1.2-3) unstable; urgency=medium

  * A leading [ becomes ［; a path ends in \
    and <b> & "q" stay text.
  * Second item.

 -- Tolvane developers <dev@tolvane.org>  Mon,  1 Feb 2027 10:00:00 +0000

tolvane (1.1) unstable; urgency=medium

  * Debian package.

 -- Tolvane developers <dev@tolvane.org>  Sun, 13 Dec 2026 00:00:00 +0000
]=])
set(expected [=[  <release version="1.2" date="2027-02-01">
    <description>
      <ul>
        <li>A leading [ becomes ［; a path ends in \ and &lt;b&gt; &amp; &quot;q&quot; stay text.</li>
        <li>Second item.</li>
      </ul>
    </description>
  </release>
  <release version="1.1" date="2026-12-13">
    <description>
      <ul>
        <li>Debian package.</li>
      </ul>
    </description>
  </release>
]=])
tolvane_changelog_releases("${changelog}" "  " releases)
if(NOT releases STREQUAL expected)
  message(SEND_ERROR "Releases of two entries:\n${releases}\nexpected:\n${expected}")
  math(EXPR failures "${failures} + 1")
endif()

# Changelogs that give no true release stop the configuration, naming why.
function(expect_failure name reason changelog)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/broken_changelog_test.cmake)
  file(WRITE ${script} "include(${TOLVANE_CMAKE_DIR}/ChangelogReleases.cmake)\n"
                       "tolvane_changelog_releases([=[${changelog}]=] \"\" releases)\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${script} RESULT_VARIABLE result ERROR_VARIABLE error)
  file(REMOVE ${script})
  if(result EQUAL 0 OR NOT error MATCHES "${reason}")
    message(SEND_ERROR "${name}: exit ${result}, expected a failure naming \"${reason}\":\n${error}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

expect_failure("no entry" "none at all" "")
expect_failure("entry without trailer" "without its trailer" [=[tolvane (1.1) unstable; urgency=medium

  * Item.
]=])
expect_failure("date without month" "names no month" [=[tolvane (1.1) unstable; urgency=medium

 -- Tolvane developers <dev@tolvane.org>  Sun, 13 Dez 2026 00:00:00 +0000
]=])

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
