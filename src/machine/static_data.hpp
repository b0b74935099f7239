#pragma once

// The program's static data: every variable of the game, drawing and machine layers that the
// program changes as it runs is defined with VORTELAN_STATIC_DATA. A host that takes the
// program where it waits, and later puts it back there, copies these variables as one block
// beside the program's stack; it asks for the block with VORTELAN_STATIC_DATA_BLOCK. Elsewhere
// they are plain static data.
#if defined(VORTELAN_STATIC_DATA_BLOCK)
#define VORTELAN_STATIC_DATA [[gnu::section("vortelan_static_data")]]
#else
#define VORTELAN_STATIC_DATA
#endif
