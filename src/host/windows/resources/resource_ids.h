// The ids of the program's resources: vortelan.rc gives them, the program loads them.
#pragma once

#define VORTELAN_ICON_ID 1
