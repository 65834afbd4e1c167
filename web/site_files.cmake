# Writes site.js: the names of the site's files and of its data files, and a digest
# of them all that names the offline cache, so that every build with other contents
# is a new version for the service worker. Writes PAGE as index.html with the style
# sheets of STYLES in it: the page paints its text from its first answer alone.
#   cmake -DSITE_DIR=... -DPAGE=index.html -DSTYLES=a.css,b.css -DFILES=a,b -DDATA_FILES=x,y
#         -P site_files.cmake
string(REPLACE "," ";" FILES "${FILES}")
string(REPLACE "," ";" DATA_FILES "${DATA_FILES}")
string(REPLACE "," ";" STYLES "${STYLES}")
file(READ ${PAGE} page)
foreach(style IN LISTS STYLES)
  get_filename_component(name ${style} NAME)
  set(link "<link rel=\"stylesheet\" href=\"${name}\">")
  string(FIND "${page}" "${link}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${PAGE}: no ${link} to put ${name} in place of")
  endif()
  file(READ ${style} sheet)
  string(REPLACE "${link}" "<style>\n${sheet}</style>" page "${page}")
endforeach()
file(WRITE ${SITE_DIR}/index.html.new "${page}")
file(COPY_FILE ${SITE_DIR}/index.html.new ${SITE_DIR}/index.html ONLY_IF_DIFFERENT)
file(REMOVE ${SITE_DIR}/index.html.new)

set(digests "")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE_DIR}/${file} digest)
  string(APPEND digests "${digest} ${file}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)

set(files_json "")
foreach(file IN LISTS FILES)
  string(APPEND files_json "\"${file}\", ")
endforeach()
set(data_json "")
foreach(file IN LISTS DATA_FILES)
  string(APPEND data_json "\"${file}\", ")
endforeach()
file(WRITE ${SITE_DIR}/site.js.new
  "// Written by the build: the site's files and the digest that names this version.\n"
  "self.INTRO_SITE = {\n"
  "  version: \"${version}\",\n"
  "  files: [${files_json}\"site.js\"],\n"
  "  data: [${data_json}],\n"
  "};\n")
file(COPY_FILE ${SITE_DIR}/site.js.new ${SITE_DIR}/site.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE_DIR}/site.js.new)
