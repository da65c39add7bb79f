# Copies the runtime's public headers to OUT and gives a list object's state one more field, in
# front of the others, as a change of the headers that raised no version would: every field after
# it lies elsewhere, and the list of the layout in qx/module_layout.hpp stays as it was.
#
# Usage: cmake -DHEADERS=<host/include> -DOUT=<folder> -P changed_layout.cmake
file(REMOVE_RECURSE "${OUT}")
file(COPY "${HEADERS}/qx" DESTINATION "${OUT}")
set(header "${OUT}/qx/list_core.hpp")
file(READ "${header}" text)
string(REPLACE "struct ListCore {\n" "struct ListCore {\n    LongInt addedField = 0;\n" changed "${text}")
if(changed STREQUAL text)
  message(FATAL_ERROR "changed_layout.cmake: no 'struct ListCore {' line in ${header}")
endif()
file(WRITE "${header}" "${changed}")
