# What makes a first build short on a small machine: headers that nearly every file includes are parsed
# once per target (precompiled), test code is compiled without optimisation (the time of a test is spent
# in the core it calls, while optimising the assertions' expansions took most of the build), and the
# programs are linked by lld where it is installed. Sources are compiled in batches (unity build): the headers
# a batch shares are read, and their inline functions compiled, once per batch instead of once per file.

# The standard library headers of nearly every file.
set(YEAREND_PCH_STD
    <algorithm> <cstdint> <filesystem> <fstream> <functional> <map> <memory> <optional> <set> <sstream>
    <stdexcept> <string> <string_view> <vector>)
# The desktop program's forms.
set(YEAREND_PCH_WIDGETS
    <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QPushButton>
    <QTableWidget> <QVBoxLayout>)

# Precompiles the headers named after the target for its sources.
function(yearend_precompile_headers target)
  target_precompile_headers(${target} PRIVATE ${YEAREND_PCH_STD} ${ARGN})
endfunction()

# Test sources of a target built without optimisation; the libraries they link keep theirs.
function(yearend_test_compile_options target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

option(YEAREND_UNITY_BUILD "Compile each library's and test program's sources in batches" ON)
set(YEAREND_UNITY_BATCH_SIZE 8 CACHE STRING "Sources compiled together in one batch")

# Compiles the target's sources in batches. Names local to a file (anonymous namespaces, statics) meet the
# other files of their batch, so they must differ across the target's files.
function(yearend_unity_build target)
  if(YEAREND_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${YEAREND_UNITY_BATCH_SIZE})
  endif()
endfunction()

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld YEAREND_HAVE_LLD)
if(YEAREND_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
