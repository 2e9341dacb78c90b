# The browser build (emcmake, from scripts/web). The C libraries come from FLAILSTICK_WEB_DEPS, built by
# scripts/web from Debian's source packages; the content and a font are packed into the page's files.
set(FLAILSTICK_WEB_DEPS "" CACHE PATH "the folder scripts/web installed the web build's libraries into")
set(FLAILSTICK_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH
  "the font packed into the page (its licence must let us ship it)")
if(NOT FLAILSTICK_WEB_DEPS OR NOT EXISTS "${FLAILSTICK_WEB_DEPS}/lib")
  message(FATAL_ERROR "FLAILSTICK_WEB_DEPS does not name a folder of built libraries: build with scripts/web")
endif()
if(NOT EXISTS "${FLAILSTICK_WEB_FONT}")
  message(FATAL_ERROR "FLAILSTICK_WEB_FONT: no font at ${FLAILSTICK_WEB_FONT} (install fonts-dejavu-core)")
endif()
list(PREPEND CMAKE_PREFIX_PATH "${FLAILSTICK_WEB_DEPS}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${FLAILSTICK_WEB_DEPS}")

# SDL2_image reads PNG and JPEG through its bundled stb here, yet its package config still asks for
# libpng and libjpeg: empty stand-ins satisfy it.
foreach(stand_in JPEG::JPEG PNG::PNG)
  if(NOT TARGET ${stand_in})
    add_library(${stand_in} INTERFACE IMPORTED)
  endif()
endforeach()

# emcc puts its own (old) SDL headers on the system include path; the libraries' headers must come
# first, so imported targets are plain -I folders here.
set(CMAKE_NO_SYSTEM_FROM_IMPORTED ON)

# This libc++ keeps the coroutine library under <experimental/>: a small <coroutine> brings it into std.
# Routines hand over to one another by tail calls; the game throws and catches C++ exceptions.
include_directories(BEFORE "${PROJECT_SOURCE_DIR}/platform/web/include")
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)
add_link_options(-fexceptions -mtail-call)

# The packages' configs name their static targets; the project links the plain names.
function(fs_web_alias plain static)
  if(NOT TARGET ${plain} AND TARGET ${static})
    add_library(${plain} INTERFACE IMPORTED)
    set_target_properties(${plain} PROPERTIES INTERFACE_LINK_LIBRARIES ${static})
  endif()
endfunction()

# After the find_package calls: the plain target names, and the header-only JSON library taken from the
# build machine's Debian package by itself (its folder also holds the machine's C headers).
function(fs_web_imported_targets)
  fs_web_alias(SDL2::SDL2 SDL2::SDL2-static)
  fs_web_alias(SDL2_ttf::SDL2_ttf SDL2_ttf::SDL2_ttf-static)
  fs_web_alias(SDL2_image::SDL2_image SDL2_image::SDL2_image-static)
  fs_web_alias(SDL2_mixer::SDL2_mixer SDL2_mixer::SDL2_mixer-static)
  if(NOT TARGET nlohmann_json::nlohmann_json)
    find_path(FS_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT FS_NLOHMANN_DIR)
      message(FATAL_ERROR "no nlohmann/json.hpp under /usr/include (install nlohmann-json3-dev)")
    endif()
    set(copy "${PROJECT_BINARY_DIR}/web-include")
    file(COPY "${FS_NLOHMANN_DIR}/nlohmann" DESTINATION "${copy}")
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${copy}")
  endif()
endfunction()

# The page: the program, its content and font as preloaded files, the page around the canvas, and
# the start-up script that opens the saved progress kept in the browser's IndexedDB.
function(fs_web_page target)
  set(web "${PROJECT_SOURCE_DIR}/platform/web")
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content/data@/content/data"
    "SHELL:--preload-file ${FLAILSTICK_WEB_FONT}@/fonts/DejaVuSans-Bold.ttf"
    "SHELL:--shell-file ${web}/shell.html"
    "SHELL:--pre-js ${web}/pre.js"
    -lidbfs.js
    -sFETCH=1
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728
    -sTOTAL_STACK=5242880
    -sMAX_WEBGL_VERSION=2
    -sEXIT_RUNTIME=1
    -sMINIFY_HTML=0
    # SDL's audio and callbacks call these from its JavaScript (listed in a file: a '$' on a command
    # line is the shell's).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library_funcs.json"
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain','ccall']")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/shell.html;${web}/pre.js;${web}/library_funcs.json")
endfunction()
