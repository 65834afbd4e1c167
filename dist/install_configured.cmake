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

# intro(6) is the games section's introduction in Debian's manpages, so intro's page
# is intro(6intro).
foreach(page intro.6intro intro-tool.6)
  string(REGEX REPLACE "[.].*" "" name "${page}")
  configure_file("${INTRO_DIST_GENERATED}/${name}.6" "${INTRO_DIST_STAGE}/${page}" @ONLY)
  gzip_to("${INTRO_DIST_STAGE}/${page}" "${INTRO_DIST_STAGE}/${page}.gz")
  file(INSTALL "${INTRO_DIST_STAGE}/${page}.gz" DESTINATION "${prefix}/${INTRO_MANDIR}/man6")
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

configure_file("${INTRO_DIST_SOURCE}/intro.desktop.in" "${INTRO_DIST_STAGE}/${INTRO_NAME}.desktop"
               @ONLY)
file(INSTALL "${INTRO_DIST_STAGE}/${INTRO_NAME}.desktop"
     DESTINATION "${prefix}/${INTRO_DATADIR}/applications")
configure_file("${INTRO_DIST_SOURCE}/metainfo.xml.in"
               "${INTRO_DIST_STAGE}/${INTRO_APP_ID}.metainfo.xml" @ONLY)
file(INSTALL "${INTRO_DIST_STAGE}/${INTRO_APP_ID}.metainfo.xml"
     DESTINATION "${prefix}/${INTRO_DATADIR}/metainfo")

gzip_to("${INTRO_DIST_SOURCE}/changelog" "${INTRO_DIST_STAGE}/changelog.gz")
file(INSTALL "${INTRO_DIST_STAGE}/changelog.gz" "${INTRO_DIST_SOURCE}/copyright"
     DESTINATION "${prefix}/${INTRO_DOCDIR}")

file(REMOVE_RECURSE "${INTRO_DIST_STAGE}")
