"""A cursor theme whose every cursor is transparent, for compositors that
draw the cursor into their screenshots: there it would lie over the strip a
hidden panel leaves."""

import struct

INVISIBLE_CURSORS = "tolvane-invisible"
_CURSOR_NAMES = ("default", "left_ptr", "arrow", "top_left_arrow", "left_arrow", "pointer",
                 "pointing_hand", "hand1", "hand2", "text", "xterm", "ibeam", "move", "fleur",
                 "grab", "grabbing", "openhand", "closedhand", "wait", "watch", "progress",
                 "left_ptr_watch", "crosshair", "cross", "not-allowed", "forbidden", "size_all",
                 "all-scroll", "copy", "dnd-copy", "dnd-move", "dnd-none", "no-drop")


def write_invisible_cursor_theme(directory):
    """Writes the invisible theme under directory (an XCURSOR_PATH entry, or
    an icons folder of XDG_DATA_HOME) in the Xcursor file format and returns
    directory."""
    image_type, nominal_size = 0xFFFD0002, 24
    header = struct.pack("<4sIII", b"Xcur", 16, 0x10000, 1)
    toc = struct.pack("<III", image_type, nominal_size, 16 + 12)
    # Chunk header, width and height, hot spot (0, 0), no delay, transparent
    # ARGB pixels. Sway 1.12 draws the cursor of a scaled output into a
    # buffer of the image's size divided by the scale, and ends on an empty
    # one: the image is as many pixels wide as the largest scale used.
    side = 4
    image = struct.pack(f"<IIIIIIIII{side * side}I", 36, image_type, nominal_size, 1, side, side, 0, 0, 0,
                        *([0] * side * side))
    cursors = directory / INVISIBLE_CURSORS / "cursors"
    cursors.mkdir(parents=True)
    for name in _CURSOR_NAMES:
        (cursors / name).write_bytes(header + toc + image)
    return directory
