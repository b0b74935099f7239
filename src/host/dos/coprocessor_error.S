// The handler on the coprocessor's error interrupt (IRQ 13, vector 75h), taken while the
// program runs on a PC with a coprocessor. With every exception masked the coprocessor never
// raises it; were one unmasked, the error is cleared and the interrupt ended here, so that
// the program goes on, rather than reaching a handler that knows nothing of it.

        .code16
        .text
        .globl  dos_coprocessor_error_handler
dos_coprocessor_error_handler:
        push    %ax
        xor     %al, %al
        out     %al, $0xF0              // releases the AT's latch that holds the coprocessor busy
        fnclex
        mov     $0x20, %al
        out     %al, $0xA0              // end of interrupt: the second controller, then the first
        out     %al, $0x20
        pop     %ax
        iret

        .section .note.GNU-stack, "", @progbits
