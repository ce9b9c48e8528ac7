# (Included by tests/windows.)
# velmora.exe as it is shipped: without its debugging sections, which lie beside it.
if(TARGET velmora)
  add_test(NAME shipped_program_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/shipped_program_test.sh $<TARGET_FILE:velmora>
            ${CMAKE_OBJDUMP} ${CMAKE_OBJCOPY})
endif()
