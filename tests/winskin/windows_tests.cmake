# (Included by tests/windows.)
# velmora-skin.dll on real windows (headless), and the program's side of it: the
# library file, the loader, the skins it carries.
velmora_windows_test(velmora_winskin_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/winskin_test.cpp
  LIBRARIES velmora_winskin_loader velmora_skin_data velmora_base comctl32 gdi32 user32)
target_compile_definitions(velmora_winskin_tests PRIVATE
  VELMORA_SKINS_DIR="${VELMORA_WINDOWS_SKINS_DIR}"
  VELMORA_WINSKIN_DLL="${VELMORA_WINDOWS_WINSKIN_DLL}")
