# The web site folder carries the licence and the notices of emscripten's libraries that the
# page's WebAssembly was linked with.
#   cmake -DSITE=... -DLICENSE=... -P check_site_notices.cmake
file(READ ${LICENSE} licence)
file(READ ${SITE}/LICENSE site_licence)
if(NOT licence STREQUAL site_licence)
  message(FATAL_ERROR "${SITE}/LICENSE is not the project's LICENSE")
endif()
file(READ ${SITE}/THIRD-PARTY notices)
foreach(part "libc\\.a \\(" "libc\\+\\+abi[-a-z]*\\.a \\(" "system/lib/libc/musl/\\*"
        "system/lib/libcxx/\\*" "Notices: /usr/share/doc/emscripten/copyright")
  if(NOT notices MATCHES "${part}")
    message(FATAL_ERROR "${SITE}/THIRD-PARTY lacks ${part}")
  endif()
endforeach()
