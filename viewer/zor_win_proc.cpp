#include "viewer/zor_win_proc.h"

#include "platform/help_viewer.h"
#include "state/module_interface.h"
#include "viewer/close_viewport.h"
#include "viewer/comm_chain.h"
#include "viewer/create_editor.h"
#include "viewer/default_client_procedure.h"
#include "viewer/load_entry.h"
#include "viewer/paint_client.h"

extern "C" MessageResult ZORWinProc(WindowHandle window, std::uint32_t message, MessageParam param1,
                                    MessageParam param2) {
    switch (message & MESSAGE_NUMBER_MASK) {
        case WN_CREATE: return create_editor(window, param1, param2);
        case WN_DESTROY: leave_comm_chain(window); return 0;
        case WN_PAINT: paint_client(window); return 0;
        case WN_CLOSE: close_viewport(window); return 0;
        case HV_UPDATE_OBJECT_COMM_CHAIN: update_comm_chain(window, param1, param2); return 0;
        case WN_LOAD_ENTRY: load_entry(window); return 0;
        default: return default_client_procedure(window, message, param1, param2);
    }
}
