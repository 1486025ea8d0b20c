#include "tools/work_counter.h"

ToolWork& tool_work() {
    static ToolWork work;
    return work;
}
