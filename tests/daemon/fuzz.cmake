# The daemon's request path under libFuzzer, over its Boost-free sources only.
orvane_add_fuzzer(daemon_request_fuzzer
  TEST daemon_request_fuzz
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/RequestPathFuzzer.cpp
    ${ORVANE_DAEMON_CORE_SOURCES}
    ${ORVANE_RECORDS_SOURCES}
    ${ORVANE_MOTION_SOURCES}
    ${ORVANE_SWITCHER_PROTOCOL_SOURCES}
    ${ORVANE_GEOMETRY_SOURCES}
    ${ORVANE_CORE_BASE_SOURCES}
  SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz-corpus
  ARGS -max_total_time=8)
