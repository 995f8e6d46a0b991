# Reads library/exportacoes.txt (name and argument count of every export) and
# generates from it the Linux version script, the Windows .def files (32-bit:
# Name=Name@bytes, so that a wrong argument count fails the link; 64-bit:
# plain names), the list the export test compares the built library with,
# and the tables the code reads (see below; tipos.inc: TAVRO_TIPO(type) for
# each record type, ascending).
file(STRINGS ${CMAKE_SOURCE_DIR}/library/exportacoes.txt _linhas)
set(TAVRO_EXPORTS "")
set(_mapa "{\n  global:\n")
set(_def "LIBRARY Tavrolib.dll\nEXPORTS\n")
set(_def64 "LIBRARY Tavrolib.dll\nEXPORTS\n")
set(_defimp "LIBRARY Tavrolib.dll\nEXPORTS\n")
set(_lista "")
set(_inc "")
set(_reg "")
set(_tipos "")
foreach(_l IN LISTS _linhas)
  string(STRIP "${_l}" _l)
  if(_l STREQUAL "" OR _l MATCHES "^#")
    continue()
  endif()
  string(REGEX MATCH "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+([0-9]+)$" _m "${_l}")
  if(NOT _m)
    message(FATAL_ERROR "exportacoes.txt: bad line '${_l}'")
  endif()
  set(_nome ${CMAKE_MATCH_1})
  set(_args ${CMAKE_MATCH_2})
  math(EXPR _bytes "${_args} * 4")
  list(APPEND TAVRO_EXPORTS ${_nome})
  string(APPEND _mapa "    ${_nome};\n")
  string(APPEND _def "  ${_nome}=${_nome}@${_bytes}\n")
  string(APPEND _def64 "  ${_nome}\n")
  string(APPEND _defimp "  ${_nome}@${_bytes}\n")
  string(APPEND _lista "${_nome}\n")
  string(APPEND _inc "TAVRO_EXPORTACAO(${_nome}, ${_args})\n")
  if(_nome MATCHES "^Registro([0-9][0-9])_CAT([0-9]+)$")
    string(APPEND _reg "TAVRO_REGISTRO(${_nome}, ${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${_args})\n")
    list(APPEND _tipos ${CMAKE_MATCH_1})
  endif()
endforeach()
string(APPEND _mapa "  local: *;\n};\n")
# The record types of a run, each once, in ascending order: the order of a
# run's counters and of the log.
list(REMOVE_DUPLICATES _tipos)
list(SORT _tipos COMPARE NATURAL)
set(_tip "")
foreach(_t IN LISTS _tipos)
  string(APPEND _tip "TAVRO_TIPO(${_t})\n")
endforeach()
set(TAVRO_GERADOS ${CMAKE_BINARY_DIR}/gerados)
file(MAKE_DIRECTORY ${TAVRO_GERADOS})
file(CONFIGURE OUTPUT ${TAVRO_GERADOS}/tavrolib.map CONTENT "${_mapa}")
file(CONFIGURE OUTPUT ${TAVRO_GERADOS}/Tavrolib.def CONTENT "${_def}")
# For the 32-bit import libraries: a caller's stdcall name Name@bytes, which
# dlltool --kill-at binds to the DLL's plain Name.
file(CONFIGURE OUTPUT ${TAVRO_GERADOS}/Tavrolib-importacao.def CONTENT "${_defimp}")
file(CONFIGURE OUTPUT ${TAVRO_GERADOS}/Tavrolib64.def CONTENT "${_def64}")
file(CONFIGURE OUTPUT ${TAVRO_GERADOS}/exportacoes.lista CONTENT "${_lista}")
file(CONFIGURE OUTPUT ${TAVRO_GERADOS}/exportacoes.inc CONTENT "${_inc}")
file(CONFIGURE OUTPUT ${TAVRO_GERADOS}/registros.inc CONTENT "${_reg}")
file(CONFIGURE OUTPUT ${TAVRO_GERADOS}/tipos.inc CONTENT "${_tip}")

# The same tables for programs (the command-line tool, the demo, the fuzz
# target): exportacoes.inc, one TAVRO_EXPORTACAO(name, arguments) a line, and
# registros.inc, one TAVRO_REGISTRO(name, type, layout, arguments) per record
# export. Include the public header first.
add_library(tavro_exportacoes INTERFACE)
target_include_directories(tavro_exportacoes INTERFACE ${TAVRO_GERADOS})
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/library/exportacoes.txt)
