# 32-bit ARM Linux with hardware floating point (armhf: ARMv7 and later, a Raspberry Pi 2 or
# later on a 32-bit system, older handhelds).
set(VORTELAN_CROSS_PROCESSOR armv7l)
set(VORTELAN_CROSS_TRIPLET arm-linux-gnueabihf)
set(VORTELAN_CROSS_QEMU qemu-arm-static)
set(VORTELAN_DEBIAN_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
