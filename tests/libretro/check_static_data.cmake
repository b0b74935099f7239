# Every variable of the game, drawing and machine layers (and of the modelled PC) that the core
# holds must be in the block of the program's static data: a snapshot put back copies that block
# whole, and would leave any variable outside it as the later run left it. Only the core's own
# host (vortelan::libretro) and the sine and cosine memo, whose answers never change, are
# outside. Reads the core's symbol table: cmake -DOBJDUMP=... -DCORE=... -P check_static_data.cmake
execute_process(COMMAND ${OBJDUMP} -t -C ${CORE} OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${CORE}")
endif()
string(REPLACE ";" "," table "${table}")
string(REPLACE "\n" ";" lines "${table}")
set(inside 0)
set(outside)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "[ \t]O[ \t]+([^ \t]+)[ \t]+[0-9a-f]+[ \t]+(.*)$")
    continue()
  endif()
  set(section ${CMAKE_MATCH_1})
  set(name "${CMAKE_MATCH_2}")
  if(NOT name MATCHES "^vortelan::")
    continue()
  endif()
  if(section STREQUAL "vortelan_static_data")
    math(EXPR inside "${inside} + 1")
  elseif(section MATCHES "^\\.(data|bss|tdata|tbss)" AND NOT section MATCHES "^\\.data\\.rel\\.ro"
         AND NOT name MATCHES "^vortelan::libretro::" AND NOT name MATCHES "::(sines|cosines)$")
    list(APPEND outside "  ${section} ${name}")
  endif()
endforeach()
if(inside EQUAL 0)
  message(FATAL_ERROR "no variable of the program in the block of its static data: "
                      "is ${CORE} stripped?")
endif()
if(outside)
  list(JOIN outside "\n" listed)
  message(FATAL_ERROR "variables outside the program's static data (define them with "
                      "VORTELAN_STATIC_DATA, machine/static_data.hpp):\n${listed}")
endif()
message(STATUS "${inside} variables, all in the program's static data")
