/* The host's answers for searched names (errtxt_set_search_path_answer),
 * dropped with the last path found when the window system is reset.
 * Internal. */
#ifndef ERRTXT_PLATFORM_SEARCH_PATH_ANSWERS_H
#define ERRTXT_PLATFORM_SEARCH_PATH_ANSWERS_H

namespace platform {

void reset_search_path_answers();

}  // namespace platform

#endif
