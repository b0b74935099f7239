cmake_minimum_required(VERSION 3.25)
# The release zip: one folder, vortelan-VERSION-windows, with vortelan.exe stripped, the README
# for Windows players, the licence and the third-party notices, the texts with Windows' line
# ends. Written beside its place and moved there whole.
#   cmake -DEXE=... -DREADME=... -DLICENSE=... -DTHIRD_PARTY=... -DVERSION=... -DSTAGE=...
#         -DZIP=... -DSTRIP=... -P make_zip.cmake
set(top vortelan-${VERSION}-windows)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/${top})
execute_process(COMMAND ${STRIP} -o ${STAGE}/${top}/vortelan.exe ${EXE} RESULT_VARIABLE stripped)
if(NOT stripped EQUAL 0)
  message(FATAL_ERROR "cannot strip ${EXE}")
endif()
foreach(pair "${README}=README.txt" "${LICENSE}=LICENSE" "${THIRD_PARTY}=THIRD-PARTY")
  string(REGEX MATCH "^(.*)=([^=]*)$" _ "${pair}")
  file(READ ${CMAKE_MATCH_1} text)
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${STAGE}/${top}/${CMAKE_MATCH_2} "${text}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP}.part --format=zip ${top}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  file(REMOVE ${ZIP}.part)
  message(FATAL_ERROR "cannot write ${ZIP}")
endif()
file(RENAME ${ZIP}.part ${ZIP})
message(STATUS "Release zip: ${ZIP}")
