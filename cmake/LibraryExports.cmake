# Writes the version script of libarchmgr.so from the symbols of libarchmgr_internal.so, the same objects
# linked with every symbol exported: the entry points (archmgr_*), and every object of vague linkage
# (template statics, inline variables, statics of inline functions). Those the platform library or the
# program may hold too, and C++ wants one of each in the process, as when the library exported everything.
# Virtual tables, type information and functions, of which copies do no harm, bind inside the library.
# Run as: cmake -DNM=... -DLIBRARY=... -DOUTPUT=... -P LibraryExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} cannot read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [uV] [^\n]+" shared "${symbols}")
set(names "")
foreach(line IN LISTS shared)
  string(REGEX REPLACE "^[0-9a-f]+ [uV] " "" name "${line}")
  if(NOT name MATCHES "^_ZT[VISTC]")
    string(APPEND names "    ${name};\n")
  endif()
endforeach()
file(WRITE ${OUTPUT} "{\n  global:\n    archmgr_*;\n${names}  local:\n    *;\n};\n")
