# The site folder's licence and third-party notices: LICENSE, and THIRD-PARTY made from what
# the linker took into the page's two WebAssembly programs (emscripten's C and C++ libraries).
#   include(.../packaging/third_party/web.cmake) after the page's targets
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(web_traces)
foreach(target vortelan_web vortelan_synth)
  set(trace ${VORTELAN_WEB_OUT}/wasm/${target}.link-trace)
  target_link_options(${target} PRIVATE -Wl,--trace)
  set(launcher sh ${VORTELAN_ROOT}/packaging/third_party/keep_link_trace.sh ${trace}
      ${CMAKE_CXX_LINKER_LAUNCHER})
  set_target_properties(${target} PROPERTIES CXX_LINKER_LAUNCHER "${launcher}")
  list(APPEND web_traces --trace ${trace})
endforeach()
# After the page, whose assembly makes the site folder anew.
add_custom_command(
  OUTPUT ${VORTELAN_SITE}/THIRD-PARTY ${VORTELAN_SITE}/LICENSE
  COMMAND Python3::Interpreter ${VORTELAN_ROOT}/packaging/third_party/third_party.py
          ${web_traces} --program "vortelan.wasm and synth.wasm"
          --out ${VORTELAN_SITE}/THIRD-PARTY
  COMMAND ${CMAKE_COMMAND} -E copy ${VORTELAN_ROOT}/LICENSE ${VORTELAN_SITE}/LICENSE
  DEPENDS ${VORTELAN_SITE}/index.html ${VORTELAN_ROOT}/LICENSE
          ${VORTELAN_ROOT}/packaging/third_party/third_party.py vortelan_web vortelan_synth
  COMMENT "Putting the licence and the third-party notices beside the page"
  VERBATIM)
add_custom_target(vortelan_site_notices ALL
  DEPENDS ${VORTELAN_SITE}/THIRD-PARTY ${VORTELAN_SITE}/LICENSE)
# A make build gives each target that depends on the page its own rule for it: without this
# order two of them assemble the site folder at once and one finds it half removed.
add_dependencies(vortelan_site_notices vortelan_page)
if(VORTELAN_WEB_TESTS)
  add_test(NAME web_site_notices
    COMMAND ${CMAKE_COMMAND} -DSITE=${VORTELAN_SITE} -DLICENSE=${VORTELAN_ROOT}/LICENSE
            -P ${VORTELAN_ROOT}/tests/packaging/check_site_notices.cmake)
endif()
