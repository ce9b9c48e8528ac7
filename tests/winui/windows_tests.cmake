# (Included by tests/windows.)
# The Win32 message-loop timers of the Windows windows (a message-only window
# needs no display), the main window and the hourglass on Wine's null display;
# the program carries the hourglass among its resources, and so does the test.
enable_language(RC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/winui_test_resources.rc.in
  ${CMAKE_CURRENT_BINARY_DIR}/winui_test_resources.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/winui_test_resources.rc PROPERTIES
  OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/ui/resources/animation.gif)
velmora_windows_test(velmora_winui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/win_timers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window_windows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/animation_windows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/warning_window_windows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view_behaviour_windows_test.cpp
    ${CMAKE_CURRENT_BINARY_DIR}/winui_test_resources.rc
  LIBRARIES velmora_winui)
# The resource script's header, winui/resource_ids.h.
target_include_directories(velmora_winui_tests PRIVATE ${PROJECT_SOURCE_DIR})
