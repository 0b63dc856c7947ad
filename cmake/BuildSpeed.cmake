# What makes a first build short on a small machine: headers that nearly every file includes are parsed
# once per target (precompiled), test code is compiled without optimisation (the time of a test is spent
# in the core it calls, while optimising the assertions' expansions took most of the build), and the
# programs are linked by lld where it is installed.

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

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld YEAREND_HAVE_LLD)
if(YEAREND_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
