# A libFuzzer build of the request path with clang++ (the project compiler is gcc), over
# the daemon's Boost-free sources only, and a short bounded run of it as a test.
find_program(ORVANE_CLANGXX NAMES clang++ clang++-14)
if(NOT ORVANE_CLANGXX)
  message(STATUS "clang++ not found: the daemon request fuzzer is not built")
  return()
endif()

set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/request-fuzzer/daemon_request_fuzzer)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/request-fuzzer)
set(fuzz_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/RequestPathFuzzer.cpp
  ${ORVANE_DAEMON_CORE_SOURCES}
  ${ORVANE_RECORDS_SOURCES}
  ${ORVANE_MOTION_SOURCES}
  ${ORVANE_GEOMETRY_SOURCES}
  ${ORVANE_CORE_BASE_SOURCES})
add_custom_command(
  OUTPUT ${fuzzer}
  COMMAND ${ORVANE_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined
          -fno-sanitize-recover=undefined -I${CMAKE_SOURCE_DIR} -I${CMAKE_CURRENT_SOURCE_DIR}
          ${fuzz_sources} -o ${fuzzer}
  DEPENDS ${fuzz_sources} ${CMAKE_CURRENT_SOURCE_DIR}/InMemoryDaemon.h ${CMAKE_CURRENT_SOURCE_DIR}/AbsentSwitcher.h
  COMMENT "Building the daemon request fuzzer with clang++"
  VERBATIM)
add_custom_target(daemon_request_fuzzer ALL DEPENDS ${fuzzer})

# New inputs go to a folder of the build; the committed seeds are only read.
set(fuzz_work ${CMAKE_CURRENT_BINARY_DIR}/fuzz-work)
file(MAKE_DIRECTORY ${fuzz_work})
add_test(NAME daemon_request_fuzz
  COMMAND ${fuzzer} -max_total_time=8 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          ${fuzz_work} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz-corpus)
