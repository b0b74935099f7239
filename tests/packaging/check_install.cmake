# Installs every component of the build twice, and checks that each install writes its files
# under the prefix it was given and nowhere else: once into a scratch prefix, once with DESTDIR
# and the prefix of a distribution's package. The installed programs and core are stripped.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DEXPECTED=path;path... [-DCOMPONENTS=libretro] -P check_install.cmake
# EXPECTED are the files, relative to the prefix, that an install of every component gives.

# Every destination of the install scripts is under the prefix given when installing.
file(GLOB_RECURSE scripts ${BUILD_DIR}/cmake_install.cmake)
foreach(script ${scripts})
  file(STRINGS ${script} destinations REGEX "file\\(INSTALL DESTINATION ")
  foreach(line ${destinations})
    if(NOT line MATCHES "DESTINATION \"\\\${CMAKE_INSTALL_PREFIX}/")
      message(FATAL_ERROR "${script} installs outside the prefix:\n${line}")
    endif()
  endforeach()
endforeach()

# install(PREFIX DESTDIR ROOT): the components into ROOT, as cmake --install --prefix PREFIX
# with DESTDIR (empty for none), and checks what ROOT then holds against EXPECTED.
function(check_install prefix destdir root)
  file(REMOVE_RECURSE ${STAGE})
  foreach(component "" ${COMPONENTS})
    set(component_option)
    set(manifest ${BUILD_DIR}/install_manifest.txt)
    if(component)
      set(component_option --component ${component})
      set(manifest ${BUILD_DIR}/install_manifest_${component}.txt)
    endif()
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${destdir}
              ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --strip ${component_option}
      RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cmake --install --prefix ${prefix} ${component_option} failed: ${status}")
    endif()
    # The manifest names the files as the installed system sees them, without DESTDIR.
    file(STRINGS ${manifest} written)
    foreach(path ${written})
      string(FIND "${path}" "${prefix}/" at)
      if(NOT at EQUAL 0)
        message(FATAL_ERROR "installed outside ${prefix}: ${path}")
      endif()
    endforeach()
  endforeach()

  file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
  set(expected ${EXPECTED})
  string(REGEX REPLACE "^${STAGE}/?" "" under "${destdir}${prefix}")
  list(TRANSFORM expected PREPEND "${under}/")
  list(SORT installed)
  list(SORT expected)
  if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed into ${root}:\n  ${installed}\nexpected:\n  ${expected}")
  endif()

  find_program(READELF readelf)
  foreach(path ${installed})
    if(READELF AND path MATCHES "(/games/vortelan|/vortelan-desktop|\\.so)$")
      execute_process(COMMAND ${READELF} -S ${STAGE}/${path} OUTPUT_VARIABLE sections)
      if(sections MATCHES "\\.debug_info|\\.symtab")
        message(FATAL_ERROR "installed with its debugging symbols: ${path}")
      endif()
    endif()
  endforeach()
endfunction()

check_install(${STAGE}/prefix "" ${STAGE})
check_install(/usr ${STAGE}/root ${STAGE})
file(REMOVE_RECURSE ${STAGE})
