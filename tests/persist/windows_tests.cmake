# The Windows build's persist suites (included by tests/windows): the profile engine and
# GBK as on Linux, with Windows' own bad files.
velmora_portable_tests(persist_sources tests/persist
  parser_memory_test.cpp)  # replaces operator new: a program of its own on Linux
velmora_windows_test(velmora_persist_tests
  SOURCES ${persist_sources} ${CMAKE_CURRENT_LIST_DIR}/bad_file_windows_test.cpp
  LIBRARIES velmora_persist)
# Our profile engine beside Windows' own profile service, under code page 936.
velmora_windows_test(velmora_profile_service_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_service_comparison_windows_test.cpp
  LIBRARIES velmora_persist
  LOCALE zh_CN.UTF-8)
