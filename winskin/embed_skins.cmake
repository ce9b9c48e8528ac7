# Writes OUTPUT, a C++ source that defines velmora::winskin::SkinBytes()
# (winskin/skin_library_windows.h) as the bytes of the skins SKINS_DIR/skin01.vskin
# to skinNN.vskin, NN being COUNT.
#
#   cmake -DSKINS_DIR=ui/skins -DCOUNT=33 -DOUTPUT=skin_bytes.cpp -P embed_skins.cmake
#
# The source is rewritten only when the bytes changed.
if(NOT SKINS_DIR OR NOT COUNT OR NOT OUTPUT)
  message(FATAL_ERROR "embed_skins.cmake needs SKINS_DIR, COUNT and OUTPUT")
endif()

set(arrays "")
set(table "")
foreach(number RANGE 1 ${COUNT})
  string(LENGTH "${number}" digits)
  if(digits EQUAL 1)
    set(name "skin0${number}")
  else()
    set(name "skin${number}")
  endif()
  file(READ "${SKINS_DIR}/${name}.vskin" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "const unsigned char k_${name}[${size}] = {\n${bytes}\n};\n")
  string(APPEND table "    k_${name},\n")
endforeach()

file(WRITE "${OUTPUT}.new" "// Generated from ${SKINS_DIR} by winskin/embed_skins.cmake; do not edit.

#include \"winskin/skin_library_windows.h\"

namespace velmora::winskin {

namespace {
${arrays}
const std::span<const unsigned char> kSkins[] = {
${table}};
}  // namespace

std::span<const unsigned char> SkinBytes(int number) {
    if (number < 1 || number > kSkinCount) {
        return {};
    }
    return kSkins[number - 1];
}

}  // namespace velmora::winskin
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
