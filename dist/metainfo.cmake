# The AppStream metadata. Included by dist/CMakeLists.txt for the screenshots it takes;
# with INTRO_METAINFO_OUT set, writes the metadata there from metainfo.xml.in, also as
# a script of its own:
#   cmake -DINTRO_METAINFO_OUT=FILE -DINTRO_APP_ID=ID -DINTRO_VERSION=V
#         -DINTRO_SUMMARY=TEXT [-DINTRO_HOMEPAGE=URL] [-DINTRO_BUG_TRACKER=URL]
#         -P dist/metainfo.cmake

# Single moments at 4:3 (seconds, name, caption), published under the homepage's
# screenshots/.
set(INTRO_SCREENSHOTS
    "15.3|sunrise|On a headland at night a figure calls up the sun over the sea"
    "31.3|farm|A crane flies over a farm in the morning"
    "54.2|flame|A stone maiden, woken in a sunlit grove, lights a flame")

if(DEFINED INTRO_METAINFO_OUT)
  set(dist "${CMAKE_CURRENT_LIST_DIR}")

  # The addresses and screenshots, only where there is an address to give.
  set(INTRO_METAINFO_LINKS "")
  if(INTRO_HOMEPAGE)
    string(APPEND INTRO_METAINFO_LINKS "  <url type=\"homepage\">${INTRO_HOMEPAGE}</url>\n")
  endif()
  if(INTRO_BUG_TRACKER)
    string(APPEND INTRO_METAINFO_LINKS "  <url type=\"bugtracker\">${INTRO_BUG_TRACKER}</url>\n")
  endif()
  if(INTRO_HOMEPAGE)
    string(APPEND INTRO_METAINFO_LINKS "  <screenshots>\n")
    set(type " type=\"default\"")
    foreach(screenshot IN LISTS INTRO_SCREENSHOTS)
      string(REPLACE "|" ";" fields "${screenshot}")
      list(GET fields 1 name)
      list(GET fields 2 caption)
      string(APPEND INTRO_METAINFO_LINKS "    <screenshot${type}>
      <caption>${caption}</caption>
      <image type=\"source\" width=\"960\" height=\"720\">${INTRO_HOMEPAGE}/screenshots/${name}.png</image>
    </screenshot>\n")
      set(type "")
    endforeach()
    string(APPEND INTRO_METAINFO_LINKS "  </screenshots>\n")
  endif()

  # The releases, newest first, from dist/changelog: each entry's version, date and
  # items.
  file(STRINGS "${dist}/changelog" lines)
  set(INTRO_METAINFO_RELEASES "")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
      set(version ${CMAKE_MATCH_1})
      set(items "")
    elseif(line MATCHES "^  \\* (.*)")
      string(APPEND items "</li>\n          <li>${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    (.*)")
      string(APPEND items " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ -- .*  [A-Za-z]+, ([0-9]+) ([A-Za-z]+) ([0-9]+) ")
      set(day ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_3})
      list(FIND months ${CMAKE_MATCH_2} month)
      math(EXPR month "${month} + 1")
      string(LENGTH "${day}" day_length)
      if(day_length EQUAL 1)
        set(day 0${day})
      endif()
      if(month LESS 10)
        set(month 0${month})
      endif()
      string(REGEX REPLACE "^</li>\n" "" items "${items}")
      string(APPEND INTRO_METAINFO_RELEASES
             "    <release version=\"${version}\" date=\"${year}-${month}-${day}\">
      <description>
        <ul>
${items}</li>
        </ul>
      </description>
    </release>\n")
    endif()
  endforeach()
  string(FIND "${INTRO_METAINFO_RELEASES}" "version=\"${INTRO_VERSION}\"" this_release)
  if(this_release EQUAL -1)
    message(FATAL_ERROR "dist/changelog has no entry for version ${INTRO_VERSION}")
  endif()

  configure_file("${dist}/metainfo.xml.in" "${INTRO_METAINFO_OUT}" @ONLY)
endif()
