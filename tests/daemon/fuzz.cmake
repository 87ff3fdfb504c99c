# The daemon's request path under libFuzzer, over its Boost-free sources only.
orvane_add_fuzzer(daemon_request_fuzzer
  TEST daemon_request_fuzz
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/RequestPathFuzzer.cpp
  LIBS daemon_core records motion switcher_protocol geometry core_base
  SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz-corpus
  ARGS -max_total_time=8)
