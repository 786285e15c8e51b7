# Writes the commit the build is made from into a header, rewriting it only when it
# changes, so that a new commit rebuilds one file and an unchanged one nothing.
execute_process(COMMAND git -C "${SOURCE}" rev-parse --short=12 HEAD OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR commit STREQUAL "")
  set(commit "unknown")
else()
  execute_process(COMMAND git -C "${SOURCE}" status --porcelain --untracked-files=no OUTPUT_VARIABLE changes ERROR_QUIET)
  if(NOT changes STREQUAL "")
    string(APPEND commit " with changes")
  endif()
endif()
set(text "// Written by scripts/build-commit.cmake at every build.\n#pragma once\n\nnamespace talvo {\n\ninline constexpr const char* kBuildCommit = \"${commit}\";\n\n}  // namespace talvo\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
