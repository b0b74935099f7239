/* A .com program: one 64 KB segment that holds, from offset 0x100 on, the image (code, then
   read-only data, then data), then .bss, then the stack up to the segment's top. The start-up
   puts the stack pointer at 0xFFF0; the program needs at least DOS_STACK_SIZE bytes of it. */

OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The command tail that DOS leaves in the PSP, below the image. */
psp_command_tail = 0x80;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.start))
    *(.text.unlikely .text.unlikely.*)
    *(.text.startup .text.startup.*)
    *(.text .text.*)
  }
  .rodata : {
    *(.rodata .rodata.*)
    *(.data.rel.ro .data.rel.ro.*)
  }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  .data : {
    *(.data .data.*)
  }
  __image_end = .;
  .bss (NOLOAD) : {
    . = ALIGN(4);
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(2);
    __bss_end = .;
  }
  _end = .;

  /* A static link of code without position independence leaves these empty; the linker
     makes them all the same. */
  .got : { *(.got) *(.got.plt) *(.igot.plt) }
  .iplt : { *(.iplt) }
  .rel.dyn : { *(.rel.*) }
  ASSERT(SIZEOF(.got) + SIZEOF(.iplt) + SIZEOF(.rel.dyn) == 0,
         "the program needs relocation at load time, which a .com cannot have")

  ASSERT(_end + DOS_STACK_SIZE <= 0xFFF0,
         "the program, its data and its stack do not fit in one 64 KB segment")

  /* Kept in the ELF file for debugging; objcopy leaves them out of the .com. */
  .comment 0 : { *(.comment) }
  .debug_aranges 0 : { *(.debug_aranges) }
  .debug_info 0 : { *(.debug_info) }
  .debug_abbrev 0 : { *(.debug_abbrev) }
  .debug_line 0 : { *(.debug_line) }
  .debug_str 0 : { *(.debug_str) }
  .debug_line_str 0 : { *(.debug_line_str) }
  .debug_loclists 0 : { *(.debug_loclists) }
  .debug_rnglists 0 : { *(.debug_rnglists) }
  .debug_frame 0 : { *(.debug_frame) }
  .debug_loc 0 : { *(.debug_loc) }
  .debug_ranges 0 : { *(.debug_ranges) }
  .symtab 0 : { *(.symtab) }
  .strtab 0 : { *(.strtab) }
  .shstrtab 0 : { *(.shstrtab) }

  /DISCARD/ : {
    *(.note .note.*)
    *(.eh_frame .eh_frame_hdr)
    *(.fini_array .fini_array.*)
    *(.group)
  }
}
