// Compiled as a layer's own code would be, with the header of a layer it does not link: the
// build must not find that header (ctest layer_*).
#include TAVRELO_FORBIDDEN_HEADER
