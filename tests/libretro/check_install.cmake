# Installs the libretro component into a scratch root and checks that the core and its
# description land where RetroArch looks for them, as its system-wide configuration says
# (libretro_directory, libretro_info_path), and nothing else with them.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DRETROARCH_CONFIG=/etc/retroarch.cfg -P check_install.cmake
foreach(key libretro_directory libretro_info_path)
  file(STRINGS ${RETROARCH_CONFIG} line REGEX "^${key} *= *\"")
  string(REGEX REPLACE "^[^\"]*\"([^\"]*)/?\".*" "\\1" ${key} "${line}")
  string(REGEX REPLACE "/$" "" ${key} "${${key}}")
  if(NOT ${key})
    message(FATAL_ERROR "no ${key} in ${RETROARCH_CONFIG}")
  endif()
endforeach()
set(CORE_DIR ${libretro_directory})
set(INFO_DIR ${libretro_info_path})
file(REMOVE_RECURSE ${STAGE})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
          ${CMAKE_COMMAND} --install ${BUILD_DIR} --component libretro
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install --component libretro failed: ${status}")
endif()
file(GLOB_RECURSE installed RELATIVE ${STAGE} ${STAGE}/*)
list(SORT installed)
set(expected ${CORE_DIR}/vortelan_libretro.so ${INFO_DIR}/vortelan_libretro.info)
list(TRANSFORM expected REPLACE "^/" "")
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()
file(STRINGS ${STAGE}/${INFO_DIR}/vortelan_libretro.info no_game REGEX "^supports_no_game")
if(NOT no_game STREQUAL "supports_no_game = \"true\"")
  message(FATAL_ERROR "the .info file does not say that the core needs no content")
endif()
file(REMOVE_RECURSE ${STAGE})
