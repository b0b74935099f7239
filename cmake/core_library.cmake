# The game's core library (its game, drawing and machine layers, and the modelled PC beside
# them) for each toolchain and each entry point, from the one list of the core's sources
# (src/core_sources.cmake) and the one of the modelled PC's (src/host/model/sources.cmake):
#
#   vortelan_core_library(NAME PARTS core|model...
#     [OBJECT]                    objects for a program to link itself, not an archive
#     [MATH SOURCE]               where sine and cosine come from: a source under src/
#     [SOURCES SOURCE...]         the host's own sources, built in the same library the same way
#     [COMPILE_OPTIONS OPTION...] how its sources are compiled
#     [USAGE_OPTIONS OPTION...]   compile and link options that whatever links it takes too
#     [LINK TARGET...]            what it links
#     [POSITION_INDEPENDENT]      for a shared object
#     [OPTIMISED])                in the optimised builds, -O3 and link-time optimisation
#
# vortelan_hosted_core([OPTIMISED]) makes vortelan_core and vortelan_model, as the programs and
# tests of a hosted toolchain link them. Every path is absolute, so that the projects of their own (DOS,
# web) use this file as the whole tree does.
include_guard(GLOBAL)

get_filename_component(VORTELAN_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../src ABSOLUTE)
include(${VORTELAN_SOURCE_DIR}/core_sources.cmake)
include(${VORTELAN_SOURCE_DIR}/host/model/sources.cmake)

function(vortelan_core_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OBJECT;POSITION_INDEPENDENT;OPTIMISED" "MATH"
                        "PARTS;SOURCES;COMPILE_OPTIONS;USAGE_OPTIONS;LINK")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_PARTS)
    message(FATAL_ERROR "vortelan_core_library(${name}): give PARTS core and/or model, and only "
                        "the arguments it knows (${arg_UNPARSED_ARGUMENTS})")
  endif()
  set(sources)
  foreach(part IN LISTS arg_PARTS)
    if(part STREQUAL "core")
      list(APPEND sources ${VORTELAN_CORE_SOURCES})
      if(arg_MATH)
        list(APPEND sources ${VORTELAN_SOURCE_DIR}/${arg_MATH})
      endif()
    elseif(part STREQUAL "model")
      list(APPEND sources ${VORTELAN_MODEL_SOURCES})
    else()
      message(FATAL_ERROR "vortelan_core_library(${name}): no part '${part}'")
    endif()
  endforeach()
  list(APPEND sources ${arg_SOURCES})

  if(arg_OBJECT)
    add_library(${name} OBJECT ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${VORTELAN_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${arg_COMPILE_OPTIONS} PUBLIC ${arg_USAGE_OPTIONS})
  target_link_options(${name} PUBLIC ${arg_USAGE_OPTIONS})
  target_link_libraries(${name} PUBLIC ${arg_LINK})
  if(arg_POSITION_INDEPENDENT)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  if(arg_OPTIMISED)
    # A headless run is the game's drawing and polling and little else, and the game reaches
    # the machine layer and the modelled PC across files at every pixel and every poll.
    target_compile_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3>)
    include(CheckIPOSupported)
    check_ipo_supported(RESULT lto_supported OUTPUT lto_message LANGUAGES CXX)
    if(lto_supported)
      set_target_properties(${name} PROPERTIES INTERPROCEDURAL_OPTIMIZATION_RELEASE ON
                                               INTERPROCEDURAL_OPTIMIZATION_RELWITHDEBINFO ON)
    else()
      message(STATUS "${name}: no link-time optimisation: ${lto_message}")
    endif()
  endif()
endfunction()

function(vortelan_hosted_core)
  cmake_parse_arguments(PARSE_ARGV 0 arg "OPTIMISED" "" "")
  set(optimised)
  if(arg_OPTIMISED)
    set(optimised OPTIMISED)
  endif()
  vortelan_core_library(vortelan_core PARTS core MATH machine/math_hosted.cpp ${optimised})
  vortelan_core_library(vortelan_model PARTS model LINK vortelan_core ${optimised})
endfunction()
