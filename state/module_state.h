// ModuleState: everything of the module that outlives a single call.
//
// One record per process (each process that loads the module has its own copy
// of the module's data), never reset: every field holds the value of the most
// recent viewport, so a process serves one viewport at a time.
#pragma once

#include <cstdint>

#include "lookup/entry_lookup.h"
#include "lookup/text_stream.h"

inline constexpr std::size_t SEARCH_RESULT_SIZE = 128;  // path found by the search, NUL included
inline constexpr std::size_t ERROR_FILE_PATH_SIZE = SEARCH_RESULT_SIZE;

inline constexpr std::int32_t EDITOR_TEXT_COLOR = -1;  // black
inline constexpr std::int32_t EDITOR_BACK_COLOR = -2;  // white

struct ModuleState {
    char entryKey[ENTRY_KEY_SIZE] = {};          // key of the entry the viewport shows
    char searchResult[SEARCH_RESULT_SIZE] = {};  // written by the path search
    char errorFilePath[ERROR_FILE_PATH_SIZE] =
        {};                                // copy of searchResult after a successful search
    std::uint16_t classRegistered = 0;     // 1 once CLASS_ZOR is registered in this process
    std::uint32_t clientWindow = 0;        // client window of the most recent viewport
    std::uint32_t editorWindow = 0;        // edit control of the most recent client window
    std::uint32_t previousCommWindow = 0;  // module-wide copy of a chain predecessor
    std::uint32_t currentCommWindow = 0;   // object communication window as last answered
    TextStream errorFile;                  // the open error text file, or closed
    TextBuffer textBuffer = {};            // the collected entry text, zeros behind it
    std::int32_t textLength = 0;           // bytes of entry text in textBuffer
    LineBuffer lineBuffer = {};            // the piece last read from the file
    std::uint32_t insertionPoint = 0;      // insertion point of the import, passed by address
    std::int32_t editorTextColor = EDITOR_TEXT_COLOR;
    std::int32_t editorBackColor = EDITOR_BACK_COLOR;
};

// The process's one record. Defined in module_state.cpp.
extern ModuleState module_state;
