# The sanitizers' settings for the suite of the sanitized build (sourced by scripts/tavrelo
# test). Every fault ends the program that meets it, leaks included, so that its suite fails.
# Allocations are traced through the libraries too (no fast unwinding), which were built
# without frame pointers: a leak's stack then names the library it is in.
Here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Leaks inside the libraries only, each named with why in the file.
export LSAN_OPTIONS=suppressions=$Here/leaks.supp:print_suppressions=0
# What does not run the program's own code: compiling the layer checks, lupdate over the
# sources, the release package and its install layout, the desktop files' validators and the
# script's own checks. The plain suite runs them.
SanitizeSkipped='^(layer_.*|translations_complete_.*|debian_package|install_layout|desktop_files|systemd_unit|build_failure_stops_commands|script_commands)$'
