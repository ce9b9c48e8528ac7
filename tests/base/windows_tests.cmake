# The Windows build's base suite (included by tests/windows): date-times and texts as on
# Linux; the file writes with Win32, and the wide-text conversions.
velmora_portable_tests(base_sources tests/base
  atomic_file_test.cpp)  # symbolic links, modes, fork: atomic_file_windows_test.cpp
velmora_windows_test(velmora_base_tests
  SOURCES ${base_sources} ${CMAKE_CURRENT_LIST_DIR}/atomic_file_windows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/temporary_files_windows_test.cpp ${CMAKE_CURRENT_LIST_DIR}/wide_text_windows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_class_windows_test.cpp
  LIBRARIES velmora_base)
# The program the interrupted-save test kills.
add_executable(velmora_save_loop ${CMAKE_CURRENT_LIST_DIR}/save_loop_main.cpp)
target_link_libraries(velmora_save_loop PRIVATE velmora_base)
target_link_options(velmora_save_loop PRIVATE -municode)
add_dependencies(velmora_base_tests velmora_save_loop)
