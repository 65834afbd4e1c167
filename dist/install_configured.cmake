cmake_policy(VERSION 3.25)
# Runs at install time, after the variables set just before it: puts in place the
# files that name an installed path, with the prefix this install uses, and the
# manual pages and the changelog compressed as Debian keeps them.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(INTRO_DATA_DIRECTORY "${prefix}/${INTRO_DATADIR}/${INTRO_NAME}/data")
# A stage of this install's own, so that installs into two places may run at once.
string(RANDOM LENGTH 12 token)
set(INTRO_DIST_STAGE "${INTRO_DIST_STAGE}-${token}")
file(MAKE_DIRECTORY "${INTRO_DIST_STAGE}")

function(gzip_to source target)
  execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${target}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${source}: gzip failed: ${result}")
  endif()
endfunction()

# intro(1) is the user commands' introduction in Debian's manpages, so intro's page is
# intro(1intro).
foreach(page intro.1intro intro-tool.1)
  string(REGEX REPLACE "[.].*" "" name "${page}")
  configure_file("${INTRO_DIST_GENERATED}/${name}.1" "${INTRO_DIST_STAGE}/${page}" @ONLY)
  gzip_to("${INTRO_DIST_STAGE}/${page}" "${INTRO_DIST_STAGE}/${page}.gz")
  file(INSTALL "${INTRO_DIST_STAGE}/${page}.gz" DESTINATION "${prefix}/${INTRO_MANDIR}/man1")
endforeach()

file(INSTALL "${INTRO_DIST_GENERATED}/intro-tool.bash"
     DESTINATION "${prefix}/${INTRO_DATADIR}/bash-completion/completions" RENAME intro-tool)
file(INSTALL "${INTRO_DIST_GENERATED}/intro-tool.fish"
     DESTINATION "${prefix}/${INTRO_DATADIR}/fish/vendor_completions.d" RENAME intro-tool.fish)
# Debian's zsh reads packaged completions from vendor-completions, local ones from
# site-functions.
if(prefix STREQUAL "/usr")
  set(zsh_directory "${prefix}/${INTRO_DATADIR}/zsh/vendor-completions")
else()
  set(zsh_directory "${prefix}/${INTRO_DATADIR}/zsh/site-functions")
endif()
file(INSTALL "${INTRO_DIST_GENERATED}/intro-tool.zsh" DESTINATION "${zsh_directory}"
     RENAME _intro-tool)

configure_file("${INTRO_DIST_SOURCE}/intro.desktop.in"
               "${INTRO_DIST_STAGE}/${INTRO_APP_ID}.desktop" @ONLY)
file(INSTALL "${INTRO_DIST_STAGE}/${INTRO_APP_ID}.desktop"
     DESTINATION "${prefix}/${INTRO_DATADIR}/applications")
set(INTRO_METAINFO_OUT "${INTRO_DIST_STAGE}/${INTRO_APP_ID}.metainfo.xml")
include("${INTRO_DIST_SOURCE}/metainfo.cmake")
file(INSTALL "${INTRO_DIST_STAGE}/${INTRO_APP_ID}.metainfo.xml"
     DESTINATION "${prefix}/${INTRO_DATADIR}/metainfo")

# The copyright file takes the licence texts from the source tree's LICENSES/, in the
# form of Debian's copyright format: each line indented, an empty one as " .".
function(licence_text name variable)
  file(STRINGS "${INTRO_LICENSES}/${name}.txt" lines)
  set(text "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      set(line ".")
    endif()
    string(APPEND text " ${line}\n")
  endforeach()
  string(REGEX REPLACE "\n$" "" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
licence_text(MIT MIT)
licence_text(LicenseRef-misaki MISAKI)
configure_file("${INTRO_DIST_SOURCE}/copyright.in" "${INTRO_DIST_STAGE}/copyright" @ONLY)

gzip_to("${INTRO_DIST_SOURCE}/changelog" "${INTRO_DIST_STAGE}/changelog.gz")
file(INSTALL "${INTRO_DIST_STAGE}/changelog.gz" "${INTRO_DIST_STAGE}/copyright"
     DESTINATION "${prefix}/${INTRO_DOCDIR}")

# A stripped install (the package's) keeps no compiler's notes either.
if(CMAKE_INSTALL_DO_STRIP)
  foreach(program intro intro-tool)
    execute_process(COMMAND objcopy --remove-section=.comment --remove-section=.note
                            "$ENV{DESTDIR}${prefix}/${INTRO_BINDIR}/${program}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${program}: objcopy failed: ${result}")
    endif()
  endforeach()
endif()

file(REMOVE_RECURSE "${INTRO_DIST_STAGE}")

# CMake makes the directories it installs into through the umask, so that under umask
# 077 nobody else could read the data. Every directory this install put a file in is
# made 0755, up to the prefix; in a staging tree (DESTDIR), which is all the install's
# own, up to its top.
set(root "$ENV{DESTDIR}")
set(fixed "")
foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  get_filename_component(directory "${installed}" DIRECTORY)
  while(NOT directory IN_LIST fixed AND (directory MATCHES "^${prefix}/" OR
                                         (NOT root STREQUAL "" AND NOT directory STREQUAL "/")))
    file(CHMOD "${root}${directory}" DIRECTORY_PERMISSIONS
         ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
    list(APPEND fixed "${directory}")
    get_filename_component(directory "${directory}" DIRECTORY)
  endwhile()
endforeach()
if(NOT root STREQUAL "")
  file(CHMOD "${root}" DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
endif()
# The prefix and its parents, where this install made them.
foreach(directory IN LISTS INTRO_MADE_DIRECTORIES)
  file(CHMOD "${directory}" DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
endforeach()
