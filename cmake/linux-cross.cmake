# Cross-builds for Linux on another processor with Debian's cross compilers
# (crossbuild-essential-<arch>). The target's libraries are Debian's own, installed beside the
# build machine's through multiarch (dpkg --add-architecture, then libsdl2-dev:<arch> and the
# like), so they are found in /usr/lib/<triplet> as on the target itself. Programs built for
# the target, the tests and the build's own tools among them, run under qemu's user-mode
# emulation, which loads the target's libraries from the same multiarch folders.
#
# The toolchain file of each processor sets VORTELAN_CROSS_PROCESSOR, VORTELAN_CROSS_TRIPLET,
# VORTELAN_CROSS_QEMU and VORTELAN_DEBIAN_ARCH (its Debian packages' architecture) first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VORTELAN_CROSS_PROCESSOR})
set(CMAKE_LIBRARY_ARCHITECTURE ${VORTELAN_CROSS_TRIPLET})
set(CMAKE_C_COMPILER ${VORTELAN_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VORTELAN_CROSS_TRIPLET}-g++)
set(PKG_CONFIG_EXECUTABLE ${VORTELAN_CROSS_TRIPLET}-pkg-config CACHE FILEPATH "")
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${VORTELAN_CROSS_QEMU})
