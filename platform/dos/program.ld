/* The layout of a DOS program built here: an MZ .EXE in the small model.
 *
 *   file:    32-byte MZ header | code | initialised data
 *   memory:  PSP | code segment (CS) | data segment (DS = ES = SS): data, globals, stack
 *
 * The code has a 64 KiB segment of its own, so the compiler's near calls and jump-table targets
 * are offsets from CS. Everything the compiled code addresses as data - constants, initialised
 * data, the zero-filled globals and the 16 KiB stack - shares the one data segment, since a
 * pointer is a 16-bit offset that may point at either globals or the stack. The start-up sets DS
 * and ES to the segment DOS gives SS, so the header carries no relocations. The link fails when
 * either segment outgrows 64 KiB.
 *
 * Both segments start at offset 0, so their sections overlap in address: link with
 * --no-check-sections; the assertions below check the layout instead.
 */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_BYTES = 16384;
HEADER_BYTES = 32;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                        /* "MZ" */
    SHORT(__file_bytes % 512)            /* bytes in the last 512-byte page */
    SHORT((__file_bytes + 511) / 512)    /* pages in the file */
    SHORT(0)                             /* relocations */
    SHORT(HEADER_BYTES / 16)             /* header paragraphs */
    SHORT(__extra_paragraphs)            /* at least: globals and stack beyond the file */
    SHORT(0xFFFF)                        /* at most: all; the start-up gives back the rest */
    SHORT(__data_paragraph)              /* SS, from the image's start */
    SHORT(__stack_top)                   /* SP */
    SHORT(0)                             /* checksum */
    SHORT(_start)                        /* IP */
    SHORT(0)                             /* CS, from the image's start */
    SHORT(HEADER_BYTES - 4)              /* relocation table (empty) */
    SHORT(0)                             /* overlay */
    LONG(0)
  }

  .text 0 : AT(HEADER_BYTES)
  {
    *(.text.start)
    *(.text .text.*)
    . = ALIGN(16);
  }
  __code_bytes = SIZEOF(.text);
  __data_paragraph = __code_bytes / 16;

  .data 0 : AT(HEADER_BYTES + __code_bytes)
  {
    /* No object sits at offset 0, so no object's address is a null pointer. */
    LONG(0)
    LONG(0)
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  __data_bytes = SIZEOF(.data);

  .bss ADDR(.data) + SIZEOF(.data) (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
    . = ALIGN(16);
    . = . + STACK_BYTES;
    __stack_top = .;
  }

  __file_bytes = HEADER_BYTES + __code_bytes + __data_bytes;
  __extra_paragraphs = (__stack_top - __data_bytes + 15) / 16;
  __program_paragraphs = 16 + __data_paragraph + __stack_top / 16;

  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) *(.fini_array*) *(.dtors*) }
}

ASSERT(__code_bytes <= 0x10000, "the code no longer fits its 64 KiB segment")
ASSERT(__stack_top <= 0xFFF0,
       "constants, data, globals and the 16 KiB stack no longer fit the 64 KiB data segment")
ASSERT(SIZEOF(.header) == HEADER_BYTES, "the MZ header must be 32 bytes")
