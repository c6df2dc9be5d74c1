# Unity builds: a library's sources compile in batches, one compiler run per batch, so that
# the headers a batch shares are parsed, and their inline code generated, once per batch
# instead of once per file. Without precompiled headers (the optimised build with GCC before
# 13, the fuzz build) a batch takes about a third of the time its files take one by one. An
# edit recompiles its whole batch: for builds from scratch (the test command), off otherwise.
#
# The files of a batch share one translation unit, so names in anonymous namespaces and
# static functions must not repeat between them; a file with such a name compiles on its own
# (delvorin_unity_apart). The test programs are batched too: compiling their files took more
# than half of each build's processor time (sanitized, ten test files took 14 s one by one and
# 5.9 s as one batch), so the helpers of a test program's files must not repeat a name either:
# a helper two files need lives in a header of tests/ or tests/support.
option(DELVORIN_UNITY "Compile the libraries' sources in batches (unity build)" OFF)

# delvorin_unity(TARGET): batches the target's sources when DELVORIN_UNITY is on.
function(delvorin_unity target)
  if(DELVORIN_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# delvorin_unity_apart(FILE...): these sources compile on their own in a unity build, each
# because a name in it repeats one of the same name in another source of its target.
function(delvorin_unity_apart)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
