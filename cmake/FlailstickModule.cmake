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
