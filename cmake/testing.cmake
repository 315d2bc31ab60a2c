# Every CTest entry runs with HOME and XDG_CONFIG_HOME in an empty folder of
# the build, so no test reads the developer's own git or editor settings. A
# first entry empties the folder, in case a test left something there. Add
# tests only through these two functions.
include(GoogleTest)

set(OC_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
set(OC_TEST_ENVIRONMENT "HOME=${OC_TEST_HOME};XDG_CONFIG_HOME=${OC_TEST_HOME}/config")
add_test(NAME test_home COMMAND ${CMAKE_COMMAND} -DHOME=${OC_TEST_HOME}
  -P ${CMAKE_CURRENT_LIST_DIR}/empty_test_home.cmake)
set_tests_properties(test_home PROPERTIES FIXTURES_SETUP oc_test_home)

# oc_add_test(<name> <command> [args...]): one CTest entry.
function(oc_add_test name)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${OC_TEST_ENVIRONMENT}"
    FIXTURES_REQUIRED oc_test_home)
endfunction()

# oc_add_gtest(<target>): one CTest entry per GoogleTest case, named
# <target>.<Suite>.<Case>, so ctest runs them in parallel and reports each.
function(oc_add_gtest target)
  gtest_discover_tests(${target} TEST_PREFIX "${target}." DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "${OC_TEST_ENVIRONMENT}" FIXTURES_REQUIRED oc_test_home)
endfunction()
