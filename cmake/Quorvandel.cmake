# Shared build helpers.

# The engine: Debian ships no pkg-config file for it.
find_path(IRRLICHT_INCLUDE_DIR irrlicht.h PATH_SUFFIXES irrlicht)
find_library(IRRLICHT_LIBRARY Irrlicht)
if(IRRLICHT_INCLUDE_DIR AND IRRLICHT_LIBRARY AND NOT TARGET Irrlicht::Irrlicht)
  add_library(Irrlicht::Irrlicht UNKNOWN IMPORTED)
  set_target_properties(Irrlicht::Irrlicht PROPERTIES
    IMPORTED_LOCATION "${IRRLICHT_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${IRRLICHT_INCLUDE_DIR}")
  # The engine's XML header declares constructors as "xmlChar<T>()", which C++20 rejects. We
  # derive a corrected copy from the installed header at configure time and force-include it;
  # its include guard then keeps the original out.
  file(READ "${IRRLICHT_INCLUDE_DIR}/irrXML.h" _qv_irrxml)
  string(REPLACE "xmlChar<T>(" "xmlChar(" _qv_irrxml "${_qv_irrxml}")
  file(WRITE "${PROJECT_BINARY_DIR}/irrshim/irrXML_cxx20.h.new" "${_qv_irrxml}")
  configure_file("${PROJECT_BINARY_DIR}/irrshim/irrXML_cxx20.h.new"
                 "${PROJECT_BINARY_DIR}/irrshim/irrXML_cxx20.h" COPYONLY)
  set_property(TARGET Irrlicht::Irrlicht PROPERTY INTERFACE_COMPILE_OPTIONS
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_BINARY_DIR}/irrshim/irrXML_cxx20.h>")
endif()

# qv_library(name SOURCES ... [DEPS ...]): a static library of one subsystem.
function(qv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# qv_test(name SOURCES ... [DEPS ...] [LABELS ...] [TIMEOUT s]): a GoogleTest executable whose
# cases are registered one by one with CTest. Every test program finds QV_SOURCE_DIR,
# QV_BUILD_DIR and QV_DATA_DIR (the generated installation data) in its environment. Skipped in
# a fuzz-only build and when the tests are off (the benchmarks still use the helper libraries
# their folders define).
function(qv_test name)
  if(QV_FUZZ OR NOT QV_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_env.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    QV_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QV_TEST_BUILD_DIR="${PROJECT_BINARY_DIR}"
    QV_TEST_DATA_DIR="${PROJECT_BINARY_DIR}/data")
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(props TIMEOUT ${A_TIMEOUT})
  if(A_LABELS)
    list(APPEND props LABELS "${A_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES ${props})
endfunction()

# qv_fuzzer(name SOURCES ... [DEPS ...]): a libFuzzer target, built only in a fuzz build
# (clang), with a short bounded run registered as a test.
function(qv_fuzzer name)
  if(NOT QV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "SECONDS" "SOURCES;DEPS;CORPUS" ${ARGN})
  if(NOT A_SECONDS)
    set(A_SECONDS 20)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set(corpus "${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus")
  # A reader may allocate 128 MiB plus 64 bytes for each byte of its input
  # (kAllocationAllowance and kAllocationPerInputByte, common/byte_io.h). Fuzz inputs stay
  # below 256 KiB, so no single allocation may exceed 144 MiB, and the whole process, the
  # sanitizer's own memory included, stays well under 1 GiB.
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            $<TARGET_FILE:${name}> -max_total_time=${A_SECONDS} -rss_limit_mb=1024
            -malloc_limit_mb=144 -timeout=10 ${corpus} ${A_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300
    FIXTURES_REQUIRED ${name}_corpus)
  add_test(NAME ${name}_corpus_dir COMMAND ${CMAKE_COMMAND} -E make_directory ${corpus})
  set_tests_properties(${name}_corpus_dir PROPERTIES FIXTURES_SETUP ${name}_corpus)
endfunction()
