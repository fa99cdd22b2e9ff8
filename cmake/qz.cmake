# One static library per folder: every .cpp below the folder, minus the
# subfolders that are libraries of their own.
function(qz_library name)
  cmake_parse_arguments(A "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(srcs)
  foreach(d ${A_DIRS})
    if(d STREQUAL ".")
      set(base ${CMAKE_CURRENT_SOURCE_DIR})
    else()
      set(base ${CMAKE_CURRENT_SOURCE_DIR}/${d})
    endif()
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${base}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  foreach(e ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${CMAKE_CURRENT_SOURCE_DIR}/${e}/")
  endforeach()
  # A folder whose windows are not written yet makes no library; the shell
  # links only the libraries that exist.
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# One test executable per area: every .cpp in tests/<area>/.
function(qz_test area)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  foreach(dep ${A_DEPS})
    if(NOT TARGET ${dep})
      return()
    endif()
  endforeach()
  set(exe test_${area})
  add_executable(${exe} ${srcs} ${CMAKE_SOURCE_DIR}/tests/common/main.cpp)
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${exe} PRIVATE ${A_DEPS} qzplatformqt GTest::gtest GTest::gmock Qt6::Test Qt6::Widgets)
  target_compile_definitions(${exe} PRIVATE
    QZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QZ_APP_DIR="${QZ_APP_DIR}"
    QZ_TEST_DIR="${CMAKE_SOURCE_DIR}/tests/${area}")
  add_dependencies(${exe} dist)
  # Test code is built for compile speed; the libraries it drives keep their
  # optimisation. One precompiled header serves every test program.
  target_compile_options(${exe} PRIVATE ${QZ_TEST_COMPILE_OPTIONS})
  if(TARGET qz_test_pch)
    target_precompile_headers(${exe} REUSE_FROM qz_test_pch)
  endif()
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${area} ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QZ_PROGRAM_FOLDER=${QZ_APP_DIR}")
endfunction()
