# fs_module(NAME SOURCES ... DEPS ...): a static library for one module folder.
# Headers are included by their path from the project root: #include "platform/core/game_object.hpp".
function(fs_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE fs_warnings)
endfunction()

# fs_test(NAME SOURCES ... DEPS ...): a GoogleTest program whose tests CTest runs one by one.
function(fs_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main fs_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# fs_add_subfolders(): adds every subfolder of the current folder that has a CMakeLists.txt, in name
# order, leaving out those listed in FLAILSTICK_SKIP (as paths from the project root).
function(fs_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS dirs)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    if(rel IN_LIST FLAILSTICK_SKIP)
      continue()
    endif()
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# fs_portable_math(TARGET): the game's own elementary functions built into TARGET, where they take the
# place of the C library's for it and for the libraries it loads; never fused, so every build agrees.
function(fs_portable_math target)
  set(source ${PROJECT_SOURCE_DIR}/platform/core/portable_math.cpp)
  target_sources(${target} PRIVATE ${source})
  set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-builtin")
endfunction()

# fs_late_library(TARGET IMPORTED DEFINE SONAME): on the Linux desktop, TARGET opens IMPORTED's library
# by its versioned SONAME (handed to the code as DEFINE) at its first use, so a run that never needs
# it never loads it; only its headers are needed to build. Elsewhere it is linked as usual.
function(fs_late_library target imported define soname)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${imported},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE ${define}="${soname}")
  else()
    target_link_libraries(${target} PUBLIC ${imported})
  endif()
endfunction()
