# Shared build rules: warnings, sanitizers, and helpers that keep each module's CMakeLists short.

set(SF_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND SF_WARNINGS -Wno-gnu-zero-variadic-macro-arguments -Wno-unused-private-field)
else()
  list(APPEND SF_WARNINGS -Wshadow=local)
  # A unity build includes the .cpp files into one, and GCC then warns about every test fixture in an
  # anonymous namespace as if it sat in a header.
  if(CMAKE_UNITY_BUILD)
    list(APPEND SF_WARNINGS -Wno-subobject-linkage)
  endif()
endif()
# GCC on ARM64 notes a C++17 parameter-passing change of 2020 that concerns only mixing old binaries.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SF_WARNINGS -Wno-psabi)
endif()
if(SF_WERROR)
  list(APPEND SF_WARNINGS -Werror)
endif()

# Floating point stays the same on every CPU: no fused multiply-add unless the source asks for one (ARM64
# compilers fuse by default, x86-64 ones do not), so a replay gives the same run on a phone and a desktop.
add_compile_options(-ffp-contract=off)

if(SF_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(SF_FUZZ)
  # Instrument every library for coverage; the fuzzer's main comes with each fuzz target.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every immediate subfolder that has a CMakeLists.txt, in name order.
function(sf_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# sf_module(<target> [DEPS ...] [PRIVATE_DEPS ...]): a static library from the folder's *.cpp files.
# Include paths are rooted at the repository, so code includes "engine/math/vector3.h".
function(sf_module target)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE ${SF_WARNINGS})
  target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# sf_test(<name> LIBS ... [SLOW filter]): one GoogleTest executable from the folder's *.cpp files, registered
# with CTest. SLOW is a GoogleTest filter ("Suite.*:Other/*") of its tests that take seconds each (drawings at
# three phone sizes, whole runs of the program): they get the label "slow", so `ctest -LE slow` is the
# quick loop while a plain ctest (and scripts/test) still runs everything.
function(sf_test name)
  cmake_parse_arguments(T "" "SLOW" "LIBS;SOURCES" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${SF_WARNINGS})
  # The shared main (tests/support/test_main.cpp) points the tests at this build's content on its own.
  target_link_libraries(${name} PRIVATE ${T_LIBS} sf_test_main sf_test_support GTest::gmock Threads::Threads)
  # A test that hangs fails after five minutes instead of holding the suite to CTest's 25-minute default.
  if(T_SLOW)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST TEST_FILTER "${T_SLOW}"
                         PROPERTIES TIMEOUT 300 LABELS slow)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST TEST_FILTER "-${T_SLOW}"
                         PROPERTIES TIMEOUT 300)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# sf_bench(<name> SOURCES ... LIBS ...): a Google Benchmark executable.
function(sf_bench name)
  cmake_parse_arguments(B "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_compile_options(${name} PRIVATE ${SF_WARNINGS})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

# sf_fuzz(<name> SOURCES ... LIBS ...): a libFuzzer target, added to the fuzz_all target.
function(sf_fuzz name)
  cmake_parse_arguments(F "" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  # The fuzzer binaries all land in build/fuzz/fuzz/ so scripts/test finds them by name.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/fuzz" SF_CORPUS "${name}")
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
  endif()
  add_dependencies(fuzz_all ${name})
  set_property(GLOBAL APPEND PROPERTY SF_FUZZ_TARGETS ${name})
endfunction()

# A cross build (the ARM64 preset) does not run the content generators, whose output is the same on every
# architecture: it takes the generated files and the packed bundles of a host build at SF_HOST_BUILD_DIR.
set(SF_HOST_BUILD_DIR "" CACHE PATH "A host build whose content a cross build takes (empty: make it here)")
if(SF_HOST_BUILD_DIR)
  foreach(made IN ITEMS generated app/Bundle)
    if(NOT IS_DIRECTORY "${SF_HOST_BUILD_DIR}/${made}")
      message(FATAL_ERROR "SF_HOST_BUILD_DIR: ${SF_HOST_BUILD_DIR}/${made} is missing; build the host's content first")
    endif()
  endforeach()
  add_custom_target(host_content
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${SF_HOST_BUILD_DIR}/generated" "${PROJECT_BINARY_DIR}/generated"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${SF_HOST_BUILD_DIR}/app/Bundle" "${PROJECT_BINARY_DIR}/app/Bundle"
    COMMENT "Taking the content of the host build ${SF_HOST_BUILD_DIR}"
    VERBATIM)
endif()

# sf_generated_from_host(<target>): in a cross build, stands the generator target <target> for the host's
# output and leaves the calling CMakeLists.txt (a macro, so its return() ends the caller).
macro(sf_generated_from_host target)
  if(SF_HOST_BUILD_DIR)
    add_custom_target(${target} ALL)
    add_dependencies(${target} host_content)
    return()
  endif()
endmacro()
