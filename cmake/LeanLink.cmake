# How the shipped binaries are linked so that they start quickly: sections
# nothing refers to are dropped (less to map and to relocate), and the
# relative relocations are packed (DT_RELR, where the linker and the C
# library have it), which the dynamic loader applies in a fraction of the
# time.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" ERRTXT_LINKER_PACKS_RELOCATIONS)

function(errtxt_lean_link target)
  target_link_options(${target} PRIVATE -Wl,--gc-sections)
  if(ERRTXT_LINKER_PACKS_RELOCATIONS)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
