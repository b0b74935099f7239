# The program's resources, compiled by mingw-w64's windres: its icon, the same picture as the
# desktops' (drawn by the packaging's own code, built for this machine, since the cross build's
# programs cannot run here), its version information and its manifest. Also the THIRD-PARTY
# text of the libraries linked into it, made from what the linker took.
#   include(resources/resources.cmake) after add_executable(vortelan ...)
enable_language(RC)
include(ExternalProject)

set(native_tools ${CMAKE_BINARY_DIR}/native-tools)
ExternalProject_Add(vortelan_native_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/packaging/native_tools
  BINARY_DIR ${native_tools}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${native_tools}/vortelan_make_icon)

set(resources ${CMAKE_CURRENT_BINARY_DIR}/resources)
set(VORTELAN_WINDOWS_ICON ${resources}/vortelan.ico)
add_custom_command(
  OUTPUT ${VORTELAN_WINDOWS_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${resources}
  COMMAND ${native_tools}/vortelan_make_icon ${VORTELAN_WINDOWS_ICON} ${VORTELAN_ICON_SIZES}
  DEPENDS vortelan_native_tools ${native_tools}/vortelan_make_icon
  COMMENT "Drawing the program's icon"
  VERBATIM)

set(VORTELAN_WINDOWS_VERSION ${PROJECT_VERSION}.0)
string(REPLACE "." "," VORTELAN_WINDOWS_VERSION_COMMAS ${VORTELAN_WINDOWS_VERSION})
set(VORTELAN_WINDOWS_MANIFEST ${resources}/vortelan.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/vortelan.manifest.in ${VORTELAN_WINDOWS_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/vortelan.rc.in ${resources}/vortelan.rc @ONLY)
set_source_files_properties(${resources}/vortelan.rc PROPERTIES
  OBJECT_DEPENDS "${VORTELAN_WINDOWS_ICON};${VORTELAN_WINDOWS_MANIFEST}")
target_sources(vortelan PRIVATE ${resources}/vortelan.rc)

# What the linker took into the program, kept from its --trace (given twice, it names the archives' members it took); the THIRD-PARTY text from it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(link_trace ${CMAKE_CURRENT_BINARY_DIR}/vortelan.link-trace)
target_link_options(vortelan PRIVATE -Wl,--trace,--trace)
set_target_properties(vortelan PROPERTIES
  CXX_LINKER_LAUNCHER "sh;${PROJECT_SOURCE_DIR}/packaging/third_party/keep_link_trace.sh;${link_trace}")
set(VORTELAN_WINDOWS_THIRD_PARTY ${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY)
add_custom_command(
  OUTPUT ${VORTELAN_WINDOWS_THIRD_PARTY}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/third_party/third_party.py
          --trace ${link_trace} --program vortelan.exe --out ${VORTELAN_WINDOWS_THIRD_PARTY}
  DEPENDS vortelan ${PROJECT_SOURCE_DIR}/packaging/third_party/third_party.py
  COMMENT "Gathering the notices of the libraries linked into vortelan.exe"
  VERBATIM)
add_custom_target(windows_third_party ALL DEPENDS ${VORTELAN_WINDOWS_THIRD_PARTY})
