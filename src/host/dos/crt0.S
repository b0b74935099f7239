// The start-up of a .com program built by this toolchain. DOS enters at CS:0100 with CS, DS,
// ES and SS all the program's segment. Before any compiled code runs, this makes sure that
// the processor can run it (a 386: the code uses 32-bit registers and addressing), that the
// whole 64 KB segment is the program's, that the stack sits at the segment's top with the
// upper half of ESP clear (the compiler addresses the stack through ESP), and that the static
// data outside the image (.bss) is zero. The compiled code holds no coprocessor instruction:
// the program looks for a coprocessor later (coprocessor.hpp).
//
// Ctrl+C and Ctrl+Break are ignored: DOS would otherwise end the program from within a DOS
// call with the program's keyboard handler still installed. DOS gives vector 23h back from the
// program's PSP when it ends.

        .code16
        .section .start, "ax"
        .globl  _start
_start:
        cld

        // A 386 or later: FLAGS bits 12-15 are stuck at 1 on an 8086 or 80186 and at 0 on a
        // 286 in real mode. This part is 8086 code.
        pushf
        pop     %ax
        mov     %ax, %cx
        and     $0x0FFF, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        and     $0xF000, %ax
        cmp     $0xF000, %ax
        je      no_386
        mov     %cx, %ax
        or      $0xF000, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        test    $0xF000, %ax
        jz      no_386
        push    %cx
        popf

        // PSP:0002 holds the first segment past the memory DOS gave the program.
        mov     0x0002, %ax
        mov     %cs, %bx
        sub     %bx, %ax
        cmp     $0x1000, %ax
        jb      no_memory

        movl    $0xFFF0, %esp
        mov     %ds, %cs:dos_data_segment

        // .bss, with ES = DS as for the whole run.
        mov     $__bss_start, %di
        mov     $__bss_end, %cx
        sub     %di, %cx
        xor     %al, %al
        rep stosb

        mov     $0x2523, %ax
        mov     $ignore_break, %dx
        int     $0x21

        calll   dos_main
        // dos_main does not return.

no_386:
        mov     $message_no_386, %dx
        jmp     fail
no_memory:
        mov     $message_no_memory, %dx
fail:
        mov     $0x09, %ah
        int     $0x21
        mov     $0x4C01, %ax
        int     $0x21

ignore_break:
        iret

        // The program's data segment, for interrupt handlers: they find only CS as it was.
        .globl  dos_data_segment
dos_data_segment:
        .word   0

        .section .rodata
        // Code page 852: 0xE7 is s with caron, 0x9F c with caron.
message_no_386:
        .ascii  "Program potrebuje procesor 386 ali novej\xE7i.\r\n$"
message_no_memory:
        .ascii  "Za program ni dovolj pomnilnika (64 KB).\r\n$"

        .section .note.GNU-stack, "", @progbits
