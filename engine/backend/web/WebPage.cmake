# The web port (VANTOR_PLATFORM=web): its backend, and the page: vantor.js + vantor.wasm,
# vantor.data (the app package made by scripts/web-package, unpacked into memory at /assets), the
# page's own files from web/ (its manifest and icons among them), the sounds and the whole
# atlases are written to ${CMAKE_BINARY_DIR}/page, from which scripts/web-dist makes the served
# ${CMAKE_BINARY_DIR}/dist (content-hashed names, gzip and brotli copies); the service worker over
# all of it comes last.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/backend/web/*.cpp)
add_library(vantor_web STATIC ${WEB_SOURCES})
target_link_libraries(vantor_web PUBLIC vantor_engine)

set(stage ${CMAKE_BINARY_DIR}/page)
set(dist ${CMAKE_BINARY_DIR}/dist)
add_executable(vantor ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp)
set_target_properties(vantor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${stage} SUFFIX ".js")
target_link_libraries(vantor PRIVATE vantor_game vantor_web)
# The package the module preloads: assets/ without the sounds, its pictures as lossless WebP,
# and its atlases as their first parts (web/first/, made by make assets), so that the first frame
# waits only for what it draws; the whole atlases go to later/ and the page fetches them after
# the first frame (staged under their package names), which the engine takes in place.
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
file(GLOB_RECURSE first_pictures CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/web/first ${CMAKE_SOURCE_DIR}/web/first/*.png)
# The fonts of web/later-fonts.txt are left out of it and go to later/ too: the page fetches them
# itself, before the game starts or after its first frame, by language.
file(STRINGS ${CMAKE_SOURCE_DIR}/web/later-fonts.txt later_fonts REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/later-fonts.txt)
set(package ${CMAKE_BINARY_DIR}/package)
set(later ${CMAKE_BINARY_DIR}/later)
set(first_files)
foreach(picture ${first_pictures})
  list(APPEND first_files ${CMAKE_SOURCE_DIR}/web/first/${picture})
endforeach()
add_custom_command(OUTPUT ${package}.stamp
  DEPENDS ${WEB_ASSETS} ${first_files} ${CMAKE_SOURCE_DIR}/scripts/web-package
  COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/web-package ${CMAKE_SOURCE_DIR}/assets ${package}
          ${CMAKE_SOURCE_DIR}/web/first ${later} ${later_fonts}
  COMMAND ${CMAKE_COMMAND} -E touch ${package}.stamp
  COMMENT "The app package for the page, its pictures as lossless WebP, its atlases' first parts")
add_custom_target(vantor_package DEPENDS ${package}.stamp)
add_dependencies(vantor vantor_package)
set_property(TARGET vantor APPEND PROPERTY LINK_DEPENDS ${package}.stamp)
target_link_options(vantor PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_vantor_web_pointer,_vantor_web_pagehide,_vantor_web_run,_vantor_web_dump,_vantor_web_store_answered,_vantor_web_picture_arrived,_vantor_web_font_arrived
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,addRunDependency,removeRunDependency
  "--preload-file=${package}@/assets")
set(page_files)
foreach(page index.html page.js audio.js pictures.js store.js manifest.webmanifest
             icons/icon-192.png icons/icon-512.png icons/icon-maskable-192.png icons/icon-maskable-512.png
             icons/apple-touch-icon.png)
  add_custom_command(OUTPUT ${stage}/${page} DEPENDS ${CMAKE_SOURCE_DIR}/web/${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/icons
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${page} ${stage}/${page})
  list(APPEND page_files ${stage}/${page})
endforeach()
# The sounds are fetched by the page after the first frame, all as MP3: the package's own MP3
# files and the MP3 twins of its WAV files (web/sounds/, made by make assets).
file(GLOB package_mp3 CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/*.mp3)
file(GLOB web_mp3 CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/sounds/*.mp3)
foreach(sound ${package_mp3} ${web_mp3})
  get_filename_component(name ${sound} NAME)
  add_custom_command(OUTPUT ${stage}/sounds/${name} DEPENDS ${sound}
    COMMAND ${CMAKE_COMMAND} -E copy ${sound} ${stage}/sounds/${name})
  list(APPEND page_files ${stage}/sounds/${name})
endforeach()
foreach(picture ${first_pictures} ${later_fonts})
  get_filename_component(folder ${stage}/${picture} DIRECTORY)
  add_custom_command(OUTPUT ${stage}/${picture} DEPENDS ${package}.stamp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${later}/${picture} ${stage}/${picture})
  list(APPEND page_files ${stage}/${picture})
endforeach()
add_custom_command(OUTPUT ${dist}/index.html
  DEPENDS vantor ${page_files} ${CMAKE_SOURCE_DIR}/scripts/web-dist
  COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/web-dist ${stage} ${dist}
  COMMENT "Hashing and compressing the page into dist/")
add_custom_target(vantor_page ALL DEPENDS ${dist}/index.html)

# The service worker last, over every file above and the module's: written at every build (it
# changes only when some file of the page did).
add_custom_target(vantor_worker ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/web/sw.js -DDIST=${dist}
          -P ${CMAKE_SOURCE_DIR}/engine/backend/web/WebWorker.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/engine/backend/web/WebWorker.cmake
  COMMENT "The page's service worker over the build's files")
add_dependencies(vantor_worker vantor vantor_page)
