# Installs the build into a scratch root with the prefix of a distribution's package, /usr,
# and checks that the program and its files land where the system looks for them.
#   cmake -DBUILD_DIR=... -DSTAGE=... -P check_install.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
          ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(expected
  usr/games/vortelan
  usr/libexec/vortelan/vortelan-desktop
  usr/share/man/man6/vortelan.6.gz
  usr/share/doc/vortelan/copyright
  usr/share/doc/vortelan/changelog.gz
  usr/share/applications/vortelan.desktop
  usr/share/metainfo/vortelan.metainfo.xml
  usr/share/icons/hicolor/32x32/apps/vortelan.png
  usr/share/icons/hicolor/48x48/apps/vortelan.png
  usr/share/icons/hicolor/64x64/apps/vortelan.png
  usr/share/icons/hicolor/128x128/apps/vortelan.png
  usr/share/icons/hicolor/256x256/apps/vortelan.png)
foreach(path ${expected})
  if(NOT EXISTS ${STAGE}/${path})
    message(FATAL_ERROR "not installed: /${path}")
  endif()
endforeach()

# The programs without their debugging symbols: a game, not a development build.
find_program(READELF readelf)
if(READELF)
  foreach(program usr/games/vortelan usr/libexec/vortelan/vortelan-desktop)
    execute_process(COMMAND ${READELF} -S ${STAGE}/${program} OUTPUT_VARIABLE sections)
    if(sections MATCHES "\\.debug_info|\\.symtab")
      message(FATAL_ERROR "installed unstripped: /${program}")
    endif()
  endforeach()
endif()
