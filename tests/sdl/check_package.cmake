# Builds the Debian package from the build, has lintian look at it, unpacks it into a scratch
# root and runs the program from there, headless.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DSCRIPT=... [-DLINTIAN=...] -P check_package.cmake
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
execute_process(
  COMMAND cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${STAGE}/out
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB package ${STAGE}/out/vortelan_*.deb)
if(NOT status EQUAL 0 OR NOT package)
  message(FATAL_ERROR "cpack failed (${status}):\n${output}")
endif()

execute_process(COMMAND dpkg-deb -f ${package} Section Depends OUTPUT_VARIABLE fields)
if(NOT fields MATCHES "Section: games" OR NOT fields MATCHES "libsdl2-2.0-0" OR
   NOT fields MATCHES "libc6")
  message(FATAL_ERROR "the package's fields are not those of a game with computed dependencies:\n${fields}")
endif()

if(LINTIAN)
  # Errors fail; warnings fail too, since none is expected (the README explains any left).
  execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${package}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lintian finds fault with the package:\n${output}")
  endif()
  message(STATUS "lintian: ${output}")
else()
  message(STATUS "lintian is not installed: the package is not checked by it")
endif()

execute_process(COMMAND dpkg-deb -x ${package} ${STAGE}/root RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed")
endif()
foreach(path usr/games/vortelan usr/libexec/vortelan/vortelan-desktop
        usr/share/man/man6/vortelan.6.gz usr/share/applications/vortelan.desktop usr/share/metainfo/vortelan.metainfo.xml
        usr/share/icons/hicolor/64x64/apps/vortelan.png usr/share/doc/vortelan/copyright)
  if(NOT EXISTS ${STAGE}/root/${path})
    message(FATAL_ERROR "not in the package: /${path}")
  endif()
endforeach()

execute_process(
  COMMAND ${STAGE}/root/usr/games/vortelan --headless ${SCRIPT} --shots ${STAGE}/shots
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB shots ${STAGE}/shots/*.png)
if(NOT status EQUAL 0 OR NOT shots)
  message(FATAL_ERROR "the unpacked program did not run its script (${status}):\n${output}")
endif()
# The unpacked program finds its window part where the package put it.
execute_process(COMMAND ${STAGE}/root/usr/games/vortelan --help
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output MATCHES "^Usage: vortelan \\[OPTION\\]")
  message(FATAL_ERROR "the unpacked program did not start its window part (${status}):\n${output}")
endif()
file(REMOVE_RECURSE ${STAGE})
