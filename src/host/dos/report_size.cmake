# Tells the size of a freshly linked DOS program: the .com file, and the whole of the segment
# it needs at run time (image, .bss and stack), which the link already keeps within 64 KB.
file(SIZE ${PROGRAM} image)
execute_process(COMMAND nm ${ELF} OUTPUT_VARIABLE symbols)
string(REGEX MATCH "([0-9a-f]+) [A-Za-z] _end\n" end_line "${symbols}")
set(end_hex ${CMAKE_MATCH_1})
math(EXPR end "0x${end_hex}")
math(EXPR segment "${end} + ${STACK}")
get_filename_component(name ${PROGRAM} NAME)
message(STATUS "${name}: ${image} bytes; with .bss and ${STACK} bytes of stack it uses "
               "${segment} of 65536 bytes of its segment")
