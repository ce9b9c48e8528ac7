# (Included by tests/windows.)
# The installer, velmora-setup.exe, installed and uninstalled silently in the prefix;
# and the same installer holding the test program (its power requests go to a file), which
# the test runs from Program Files while it installs over it and removes it.
if(TARGET velmora_setup)
  velmora_nsis_installer(velmora_test_setup ${CMAKE_CURRENT_BINARY_DIR}/velmora-test-setup.exe
    $<TARGET_FILE:velmora_test> $<TARGET_FILE:velmora_winskin> velmora_test velmora_winskin)
  add_test(NAME installer_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/installer_test.sh ${PROJECT_BINARY_DIR}/velmora-setup.exe
            ${CMAKE_CURRENT_BINARY_DIR}/velmora-test-setup.exe)
  set_tests_properties(installer_test PROPERTIES
    LABELS serial RUN_SERIAL TRUE TIMEOUT 300
    ENVIRONMENT
      "VELMORA_VERSION=${PROJECT_VERSION};VELMORA_PROGRAM=$<TARGET_FILE:velmora>;VELMORA_TEST_PROGRAM=$<TARGET_FILE:velmora_test>")
endif()
