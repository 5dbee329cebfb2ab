# zx_library(<name> [DEPS <targets>...] [PKGS <pkg-config modules>...]
#            [HEADER_PKGS <pkg-config modules>...] [LIBS <libs>...])
#
# Declares the library of the calling folder: every *.cpp of the folder except
# *_test.cpp goes into zx_<name>; every *_test.cpp goes into one test program,
# zx_<name>_tests, whose cases CTest discovers. Sources are globbed so that a
# new file needs no CMake change. HEADER_PKGS are compiled against but not
# linked: the library opens them itself when it first needs them.
set(ZX_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# The declared dependencies of every library, for the layering test
# (cmake/layering): one line per library with its folder, its libraries, its
# test programs' extra libraries and its pkg-config modules.
function(zx_layering_record target folder)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_LIBS;PKGS" ${ARGN})
  string(JOIN "," deps ${ARG_DEPS})
  string(JOIN "," test_libs ${ARG_TEST_LIBS})
  string(JOIN "," pkgs ${ARG_PKGS})
  set_property(GLOBAL APPEND PROPERTY ZX_LAYERING_LINES
    "${target} ${folder} deps=${deps} test=${test_libs} pkgs=${pkgs}")
endfunction()

# Writes the record of every library declared so far to <file>.
function(zx_layering_write file)
  get_property(lines GLOBAL PROPERTY ZX_LAYERING_LINES)
  list(JOIN lines "\n" text)
  file(WRITE ${file} "${text}\n")
endfunction()

# zx_test_program(<target>): marks a test program, which links with lld where
# it is installed (see the top CMakeLists.txt).
function(zx_test_program target)
  set_property(TARGET ${target} PROPERTY ZX_TEST_PROGRAM ON)
  if(ZX_HAVE_LLD)
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  endif()
endfunction()

function(zx_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PKGS;HEADER_PKGS;LIBS;TEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB window_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_window_test.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER tests EXCLUDE REGEX "_window_test\\.cpp$")

  set(target zx_${name})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  zx_layering_record(${target} ${folder} DEPS ${ARG_DEPS} TEST_LIBS ${ARG_TEST_LIBS}
    PKGS ${ARG_PKGS} ${ARG_HEADER_PKGS})
  set(pkg_targets)
  set(header_pkg_targets)
  foreach(pkg IN LISTS ARG_PKGS ARG_HEADER_PKGS)
    string(MAKE_C_IDENTIFIER "zxpkg_${pkg}" pkg_id)
    if(NOT TARGET PkgConfig::${pkg_id})
      pkg_check_modules(${pkg_id} REQUIRED IMPORTED_TARGET GLOBAL ${pkg})
    endif()
    if(pkg IN_LIST ARG_HEADER_PKGS)
      list(APPEND header_pkg_targets PkgConfig::${pkg_id})
    else()
      list(APPEND pkg_targets PkgConfig::${pkg_id})
    endif()
  endforeach()

  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${pkg_targets} ${ARG_LIBS} Threads::Threads)
    foreach(pkg_target IN LISTS header_pkg_targets)
      target_include_directories(${target} SYSTEM PUBLIC $<TARGET_PROPERTY:${pkg_target},INTERFACE_INCLUDE_DIRECTORIES>)
      target_compile_options(${target} PUBLIC $<TARGET_PROPERTY:${pkg_target},INTERFACE_COMPILE_OPTIONS>)
    endforeach()
    target_compile_options(${target} PRIVATE ${ZX_WARNINGS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${pkg_targets} ${ARG_LIBS} Threads::Threads)
  endif()
  if(ZX_BUILD_TESTS AND tests)
    add_executable(${target}_tests ${tests})
    zx_test_program(${target}_tests)
    target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_TEST_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_options(${target}_tests PRIVATE ${ZX_WARNINGS})
    target_compile_definitions(${target}_tests PRIVATE
      ZX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZX_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata"
      ZX_BINARY_DIR="${PROJECT_BINARY_DIR}")
    # Labelled with the library's name, so that a run can pick libraries
    # (tools/sanitize runs the lower libraries' tests under the sanitizers).
    # GeoClue is pinned off: no test hears where this machine is.
    gtest_discover_tests(${target}_tests DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "ZX_TEST=1" ENVIRONMENT_MODIFICATION "ZEPHYRIX_GEOCLUE=set:0" TIMEOUT 300 LABELS ${name})
  endif()
  if(ZX_BUILD_TESTS AND window_tests)
    zx_window_tests(${target}_window_tests ${window_tests})
    target_link_libraries(${target}_window_tests PRIVATE ${target})
  endif()
endfunction()

# zx_window_tests(<target> <sources>...): a test program of real-window tests
# (*_window_test.cpp) over the window harness (tools/window-harness). They
# start Xvfb, the sample service and programs of this build, so they carry
# the label "window" (ctest -L window runs them, ctest -LE window leaves them
# out) and count as two processors each. Each program's tests hold one of
# two locks, the programs taking them in turn, so that at most two window
# programs run at once however many tests run side by side: a loaded machine
# slows what they wait for, and more at once only loads it further.
function(zx_window_tests target)
  if(NOT ZX_BUILD_TESTS OR NOT ARGN)
    return()
  endif()
  get_property(count GLOBAL PROPERTY ZX_WINDOW_TEST_PROGRAMS)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR lock "${count} % 2")
  math(EXPR count "${count} + 1")
  set_property(GLOBAL PROPERTY ZX_WINDOW_TEST_PROGRAMS ${count})
  add_executable(${target} ${ARGN})
  zx_test_program(${target})
  target_link_libraries(${target} PRIVATE zx_window_harness GTest::gtest GTest::gtest_main)
  target_compile_options(${target} PRIVATE ${ZX_WARNINGS})
  target_compile_definitions(${target} PRIVATE
    ZX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZX_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata"
    ZX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The programs the tests start. GeoClue is pinned off for them too.
  add_dependencies(${target} zephyrixclock zx-sample-service zx-uidemo)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "ZX_TEST=1" ENVIRONMENT_MODIFICATION "ZEPHYRIX_GEOCLUE=set:0" TIMEOUT 300 LABELS window PROCESSORS 2 RESOURCE_LOCK window-display-${lock})
endfunction()

# zx_benchmark(<name> <source> [DEPS ...]): one Google Benchmark program.
function(zx_benchmark name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${source})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_options(bench_${name} PRIVATE ${ZX_WARNINGS})
endfunction()
