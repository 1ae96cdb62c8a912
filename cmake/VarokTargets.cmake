# varok_add_test(<name> SOURCES <files...> LIBS <targets...> [PROPERTIES <test properties...>])
# One GoogleTest executable per unit folder; each TEST becomes its own CTest entry.
function(varok_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
        varok_test_warnings)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "VAROK_TEST=1" ${ARG_PROPERTIES})
endfunction()

# varok_add_bench(<name> SOURCES <files...> LIBS <targets...>)
function(varok_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main varok_warnings)
endfunction()
