// The system font file, embedded in the program so every machine draws the same pixels.
    .section .rodata
    .global korvane_font_data
    .global korvane_font_size
    .balign 16
korvane_font_data:
    .incbin KORVANE_FONT_FILE
korvane_font_end:
    .balign 8
korvane_font_size:
    .quad korvane_font_end - korvane_font_data

    .section .note.GNU-stack,"",@progbits
