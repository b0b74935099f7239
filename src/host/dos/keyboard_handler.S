// The game's handler on interrupt 9. It may interrupt anything, DOS and the BIOS included, on
// any stack, so it calls no other routine, changes no register it does not give back, and
// finds the program's data through the segment that the start-up kept in the code segment.
//
// Like the machine layer's keyboard_interrupt: it reads the byte from port 0x60, ends the
// interrupt at the interrupt controller before decoding, and turns the byte into the state of
// at most one of the four key flags of key_state, which are 16-bit words in the order space,
// Escape, 1, 2. A byte below 0x80 presses its key, the same byte with bit 7 set releases it;
// every other byte, prefix bytes and controller replies included, changes no flag. Each byte
// also counts in dos_key_bytes, which tells a poll point that the keyboard spoke.

        .code16
        .text
        .globl  dos_keyboard_handler
dos_keyboard_handler:
        push    %ax
        push    %bx
        push    %ds
        mov     %cs:dos_data_segment, %ax
        mov     %ax, %ds

        in      $0x60, %al
        mov     %al, %ah
        mov     $0x20, %al
        out     %al, $0x20
        incw    dos_key_bytes

        mov     %ah, %al
        and     $0x7F, %al
        mov     $_ZN8vortelan9key_stateE, %bx
        cmp     $0x39, %al              // space
        je      store
        add     $2, %bx
        cmp     $0x01, %al              // Escape
        je      store
        add     $2, %bx
        cmp     $0x02, %al              // 1
        je      store
        add     $2, %bx
        cmp     $0x03, %al              // 2
        jne     done
store:
        shl     $1, %ah                 // CF: the release bit
        mov     $0, %ax
        adc     $0, %ax
        xor     $1, %ax
        mov     %ax, (%bx)
done:
        pop     %ds
        pop     %bx
        pop     %ax
        iret

        .section .note.GNU-stack, "", @progbits
