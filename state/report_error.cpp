#include "state/report_error.h"

#include "platform/window_system.h"

void report_error(const char* text) {
    show_message_box(WINDOW_DESKTOP, WINDOW_DESKTOP, text, REPORT_ERROR_CAPTION,
                     REPORT_ERROR_BOX_ID, REPORT_ERROR_STYLE);
}
