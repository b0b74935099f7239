# What the program is called where a system names it: the desktops' menus and software centres,
# the packages, the libretro frontends and the Windows program's file properties.

# The component ID of the software centres (reverse-DNS, under the project's own domain); the
# desktop entry, the metainfo and the icons are named after it.
set(VORTELAN_APP_ID org.vortelan.vortelan)
set(VORTELAN_HOMEPAGE https://vortelan.org/)
set(VORTELAN_COPYRIGHT "Copyright (c) 2026 The Vortelan developers")
set(VORTELAN_AUTHORS "The Vortelan developers")
set(VORTELAN_LICENSE MIT)
# The contact for the packages and the metainfo. debian/control and debian/changelog name the
# same (a packaging test holds them to it).
set(VORTELAN_PACKAGE_MAINTAINER "Vortelan developers <developers@vortelan.org>"
    CACHE STRING "The contact of the packages and the metainfo: Name <address>")
# The sizes the icon is drawn at, for the desktops' icon theme and the Windows program's icon.
set(VORTELAN_ICON_SIZES 16 24 32 48 64 128 256)
