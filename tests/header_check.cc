// Compiles the public umbrella header alone, with every warning an error.
#include <zurav/zurav.h>
