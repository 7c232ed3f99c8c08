// The program's own cursors, drawn here as the program's resources: 155 the arrow, 157 the
// dragging hand's four arrows, 161 and 162 their plain forms (the "/defaultcursor" choice).
#pragma once

#include "Win32Window.h"

struct CursorPicture {
    NWin32::Picture picture;
    int hotX = 0;
    int hotY = 0;
};

// False, with nothing written, for a number that names no cursor of the program.
bool LoadCursorPicture(int resourceId, CursorPicture& cursor);
