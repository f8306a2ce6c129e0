# cmake -DOUTPUT=FILE -DPARTS=A,B,... [-DDATA=NAME=PATH,...] -P
# join_files.cmake: writes the parts (text files) one after the other into
# FILE, each as it stands. DATA adds, between the parts and the last of
# them, the bytes of each PATH as cmd2scrExample[NAME], a Uint8Array, given
# in hex so that every byte (CR, 0x1A, a zero) comes through.
string(REPLACE "," ";" parts "${PARTS}")
list(POP_BACK parts last_part)
file(WRITE "${OUTPUT}.part" "")
foreach(part IN LISTS parts)
  file(READ "${part}" text)
  file(APPEND "${OUTPUT}.part" "${text}")
endforeach()
if(DATA)
  string(REPLACE "," ";" data "${DATA}")
  file(APPEND "${OUTPUT}.part" "var cmd2scrExample = (function (hex) {
  const files = {};
  for (const name of Object.keys(hex)) {
    const bytes = new Uint8Array(hex[name].length / 2);
    for (let i = 0; i < bytes.length; ++i)
      bytes[i] = parseInt(hex[name].substr(2 * i, 2), 16);
    files[name] = bytes;
  }
  return files;
})({\n")
  foreach(entry IN LISTS data)
    string(REGEX MATCH "^([^=]*)=(.*)$" ignored "${entry}")
    file(READ "${CMAKE_MATCH_2}" bytes HEX)
    file(APPEND "${OUTPUT}.part" "  \"${CMAKE_MATCH_1}\": \"${bytes}\",\n")
  endforeach()
  file(APPEND "${OUTPUT}.part" "});\n")
endif()
file(READ "${last_part}" text)
file(APPEND "${OUTPUT}.part" "${text}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
