# Test and benchmark set-up: GoogleTest through CTest, Google Benchmark for benchmark targets.

option(QUORVIN_BUILD_TESTS "Build the tests and benchmarks" ON)

if(QUORVIN_BUILD_TESTS)
    enable_testing()
    find_package(GTest REQUIRED)
    find_package(benchmark REQUIRED)
    include(GoogleTest)
endif()

# Adds one test binary of a layer: its sources, the layer libraries it tests and the common test support.
# TEST_PROPERTIES are further CTest properties for every test of the binary. ONE_PROCESS runs the binary only
# as a whole (shuffled, twice) instead of also one process per test: for binaries whose every process pays a
# long start (fonts, style, windows), where a process per test would cost more than the tests themselves.
function(quorvin_add_test_binary name)
    cmake_parse_arguments(ARG "ONE_PROCESS" "SHUFFLED_REPEAT" "SOURCES;LIBRARIES;TEST_PROPERTIES" ${ARGN})
    if(NOT ARG_SHUFFLED_REPEAT)
        set(ARG_SHUFFLED_REPEAT 2)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} quorvin_test_support GTest::gmock)
    quorvin_set_warnings(${name})
    quorvin_compile_in_batches(${name})
    if(NOT ARG_ONE_PROCESS)
        gtest_discover_tests(${name}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            PROPERTIES TIMEOUT 120 ${ARG_TEST_PROPERTIES})
    endif()
    # The whole binary in one process, twice unless SHUFFLED_REPEAT says otherwise, in a random order (the
    # output names the seed): a test that depends on what another leaves behind fails here, while one process
    # per test hides it.
    add_test(NAME ${name}.Shuffled COMMAND ${name} --gtest_shuffle --gtest_repeat=${ARG_SHUFFLED_REPEAT})
    set_tests_properties(${name}.Shuffled PROPERTIES TIMEOUT 1500 ${ARG_TEST_PROPERTIES})
endfunction()

# Adds a benchmark binary: built with everything else, never run by CTest.
function(quorvin_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark)
    quorvin_set_warnings(${name})
    quorvin_compile_in_batches(${name})
endfunction()
