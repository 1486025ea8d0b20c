/* Start of the window system: the desktop and the system classes (desktop,
 * frame, message box, help viewer, edit control). Internal. */
#ifndef ERRTXT_PLATFORM_SYSTEM_CLASSES_H
#define ERRTXT_PLATFORM_SYSTEM_CLASSES_H

namespace platform {

/* Makes the desktop and registers the system classes the first time; cheap
 * afterwards. Every entry point that needs windows or classes calls it. */
void ensure_window_system_started();

/* Registers the system classes again (after the classes were forgotten). */
void register_system_classes();

}  // namespace platform

#endif
