# The Windows backends (included by tests/windows): the contract suites of tests/contract
# beside the fakes, and what is Windows' own. A zone half an hour off the hour, so that
# the clock's zone is checked.
velmora_windows_test(velmora_platform_windows_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/windows_clock_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/user_start_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_time_events_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_location_windows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_file_places_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/registry_autostart_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_power_test.cpp
  LIBRARIES velmora_platform_windows velmora_base
  TIME_ZONE XST-8:30)
# The program the program-location test copies into awkward folders and runs.
add_executable(velmora_location_probe ${CMAKE_CURRENT_LIST_DIR}/location_probe_main.cpp)
target_link_libraries(velmora_location_probe PRIVATE velmora_platform_windows)
add_dependencies(velmora_platform_windows_tests velmora_location_probe)
