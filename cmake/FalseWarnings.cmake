# Warnings that a compiler gives falsely, each silenced here once, with its reason; every other
# warning stays an error.

# GCC 12's libstdc++, inlined at -O2 and above, makes some std::string appends (s += "x" + t,
# s += t.substr(...)) look like copies that overlap by exabytes at negative offsets (GCC bug
# 105329, fixed in GCC 13); none can overlap. Which files show it depends on what is inlined
# where, and so on how the files fall into unity batches: a list of files went stale with each
# file added. So -Wrestrict is off for every C++ file GCC 12 builds; any other compiler (Clang's
# lint and fuzzing builds, GCC 13 on) keeps it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
endif()
