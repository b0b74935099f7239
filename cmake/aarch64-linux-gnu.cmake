# 64-bit ARM Linux (arm64: a Raspberry Pi 3, 4 or 5 on a 64-bit system, most ARM handhelds).
set(VORTELAN_CROSS_PROCESSOR aarch64)
set(VORTELAN_CROSS_TRIPLET aarch64-linux-gnu)
set(VORTELAN_CROSS_QEMU qemu-aarch64-static)
set(VORTELAN_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
