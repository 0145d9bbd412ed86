# Writes DIST/sw.js, the page's service worker, from SRC (web/sw.js): the list of every file of the
# page in DIST and the build's version, a hash of all of them, so that any change to any file is a
# new set. Run after everything else of the page is in place (WebPage.cmake); rewrites sw.js only
# when it changes.   cmake -DSRC=web/sw.js -DDIST=build/web/dist -P WebWorker.cmake
file(GLOB_RECURSE files RELATIVE ${DIST} ${DIST}/*)
# The worker itself is not in its own set; nor are a server's compressed copies of the files.
list(FILTER files EXCLUDE REGEX "^sw\\.js$|\\.(gz|br|new)$")
list(SORT files)
set(sums "")
set(names "")
foreach(f IN LISTS files)
  file(SHA256 ${DIST}/${f} sum)
  string(APPEND sums "${f} ${sum}\n")
  # The page is asked for by its folder's address.
  if(f STREQUAL "index.html")
    set(f "./")
  endif()
  list(APPEND names ${f})
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN names "', '" quoted)
file(READ ${SRC} text)
string(REPLACE "@VERSION@" "${version}" text "${text}")
string(REPLACE "@FILES@" "${quoted}" text "${text}")
file(WRITE ${DIST}/sw.js.new "${text}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${DIST}/sw.js.new ${DIST}/sw.js)
file(REMOVE ${DIST}/sw.js.new)
