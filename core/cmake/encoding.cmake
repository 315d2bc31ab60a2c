# Coder tables of the encoding module, generated from the WHATWG index data
# of Debian's libjs-text-encoding (never committed).
find_path(OC_TEXT_ENCODING_DIR encoding-indexes.js
  PATHS /usr/share/javascript/text-encoding /usr/share/nodejs/text-encoding/lib
  NO_DEFAULT_PATH REQUIRED)
find_package(Python3 COMPONENTS Interpreter REQUIRED)

set(OC_ENCODING_GEN_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/encoding)
set(OC_ENCODING_GEN_OUT ${OC_ENCODING_GEN_DIR}/encoding_data.h ${OC_ENCODING_GEN_DIR}/encoding_data.cpp)
add_custom_command(
  OUTPUT ${OC_ENCODING_GEN_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OC_ENCODING_GEN_DIR}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/gen_encoding_tables.py
          ${OC_TEXT_ENCODING_DIR}/encoding.js ${OC_TEXT_ENCODING_DIR}/encoding-indexes.js
          ${OC_ENCODING_GEN_OUT}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gen_encoding_tables.py
          ${OC_TEXT_ENCODING_DIR}/encoding.js ${OC_TEXT_ENCODING_DIR}/encoding-indexes.js
  COMMENT "Generating the encoding tables"
  VERBATIM)
list(APPEND OC_GENERATED_SOURCES ${OC_ENCODING_GEN_OUT})
list(APPEND OC_GENERATED_INCLUDE_DIRS ${OC_ENCODING_GEN_DIR})
