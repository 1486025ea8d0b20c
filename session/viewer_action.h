// What the reader asks the viewer session to do: the commands that keys are
// bound to (session/key_bindings.h), and that a front end may also ask for
// directly (a menu, a find bar's buttons) as a COMMAND event.
#pragma once

enum class ViewerAction {
    LINE_UP,          // a line up; a count moves that many
    LINE_DOWN,        // a line down
    COLUMN_LEFT,      // a column left
    COLUMN_RIGHT,     // a column right
    PAGE_UP,          // a page up; a count moves that many lines
    PAGE_DOWN,        // a page down
    TOP,              // the first line; a count goes to that line
    BOTTOM,           // the last page; a count goes to that line
    HALF_PAGE_UP,     // half a page; a count sets the lines from then on
    HALF_PAGE_DOWN,   //
    PERCENT,          // a count N: the line N percent into the text (0 without a count)
    WHEEL_UP,         // a notch of the mouse wheel: three lines
    WHEEL_DOWN,       //
    WHEEL_LEFT,       // the wheel sideways: three columns
    WHEEL_RIGHT,      //
    SEARCH_FORWARD,   // a pattern typed on the bottom line, searched forward
    SEARCH_BACKWARD,  // and backward
    NEXT_MATCH,       // the last search again, its way
    PREVIOUS_MATCH,   // the other way
    COPY,             // the selection made with the mouse, to the clipboard
    POSITION,         // the bottom line says where the reader is, in full
    OPTION,           // the next character names an option to toggle (-i, -I)
    HELP,             // the help screen
    CLOSE,            // close the viewport
    REDRAW,           // draw the display again
    RESIZE,           // follow the display's new size
    IGNORED,          // nothing happens
    UNKNOWN,          // the bell rings
};
